#pragma once

#include <QList>
#include <QString>

#include <array>

namespace corvane::test {

// Reads a Code 128 symbol back from its bar and space widths (bar first,
// start to stop, as platform::Barcode::moduleWidths gives them): the data
// it carries, or an empty text when the widths are not a Code 128 symbol
// or its check value is wrong. Code sets A, B and C and their switches.
inline QString DecodeCode128(const QList<int> &widths)
{
    // The widths of the symbols 0 to 105, as the standard's table gives them.
    static const std::array<const char *, 106> patterns = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232"};
    if (widths.size() < 6 * 3 + 7 || (widths.size() - 7) % 6 != 0)
        return {};
    const auto stop = widths.mid(widths.size() - 7);
    if (stop != QList<int>{2, 3, 3, 1, 1, 1, 2})
        return {};
    QList<int> values;
    for (qsizetype i = 0; i + 7 < widths.size(); i += 6) {
        QString p;
        for (int w : widths.mid(i, 6))
            p += QString::number(w);
        int value = -1;
        for (size_t v = 0; v < patterns.size(); ++v)
            if (p == QLatin1String(patterns[v]))
                value = int(v);
        if (value < 0)
            return {};
        values << value;
    }
    int sum = values.first();
    for (qsizetype i = 1; i + 1 < values.size(); ++i)
        sum += int(i) * values[i];
    if (values.first() < 103 || sum % 103 != values.last())
        return {};
    char set = "ABC"[values.first() - 103];
    QString data;
    for (qsizetype i = 1; i + 1 < values.size(); ++i) {
        const int v = values[i];
        if (set == 'C' && v < 100) {
            data += QString::asprintf("%02d", v);
        } else if ((set == 'B' && v == 100) || (set == 'A' && v == 101)) {
            return {}; // FNC4 does not occur in our symbols
        } else if (v == 99) {
            set = 'C';
        } else if (v == 100) {
            set = 'B';
        } else if (v == 101) {
            set = 'A';
        } else if (v < 96) {
            data += set == 'A' && v >= 64 ? QChar(v - 64) : QChar(32 + v);
        } else {
            return {}; // shifts and function codes do not occur in our symbols
        }
    }
    return data;
}

}

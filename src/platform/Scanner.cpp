#include "platform/Scanner.h"

#include <QEventLoop>
#include <QImage>
#include <QThread>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace platform {

QString ScannerDevice::label() const
{
    const QString text = (vendor + QLatin1Char(' ') + model).trimmed();
    return text.isEmpty() ? name : text;
}

namespace {

// Past this a page is taken for a fault of the scanner, not a picture.
constexpr qsizetype kMaxScanBytes = qsizetype(512) * 1024 * 1024;

bool g_busy = false;

QString statusText(SANE_Status status)
{
    return QString::fromUtf8(sane_strstatus(status));
}

// Runs work on a thread of its own and waits for it with the caller's
// event loop turning; SANE's calls block for as long as the scanner takes.
void runAside(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // finished reaches the loop as a queued event, even when the work is
    // over before the loop starts.
    thread->start();
    loop.exec();
    thread->wait();
}

// SANE started for the length of one call.
class SaneSession {
public:
    SaneSession() { m_status = sane_init(nullptr, nullptr); }
    ~SaneSession()
    {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;
    bool ok(QString *error) const
    {
        if (m_status == SANE_STATUS_GOOD)
            return true;
        if (error)
            *error = QStringLiteral("The scanner service could not be started: %1").arg(statusText(m_status));
        return false;
    }

private:
    SANE_Status m_status;
};

bool listDevices(QList<ScannerDevice> *out, QString *error)
{
    const SANE_Device **list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        if (error)
            *error = QStringLiteral("The scanners could not be listed: %1").arg(statusText(status));
        return false;
    }
    for (int i = 0; list && list[i]; ++i)
        out->append({QString::fromUtf8(list[i]->name), QString::fromUtf8(list[i]->vendor),
                     QString::fromUtf8(list[i]->model), QString::fromUtf8(list[i]->type)});
    return true;
}

class OpenScanner {
public:
    explicit OpenScanner(SANE_Handle handle) : m_handle(handle) {}
    ~OpenScanner()
    {
        sane_cancel(m_handle);
        sane_close(m_handle);
    }
    OpenScanner(const OpenScanner &) = delete;
    OpenScanner &operator=(const OpenScanner &) = delete;
    SANE_Handle handle() const { return m_handle; }

private:
    SANE_Handle m_handle;
};

// The option of that name when the scanner lets it be set now.
int settableOption(SANE_Handle h, const char *name, const SANE_Option_Descriptor **desc)
{
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int n = 1; n < count; ++n) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, n);
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap) &&
            SANE_OPTION_IS_SETTABLE(d->cap)) {
            *desc = d;
            return n;
        }
    }
    return -1;
}

// Settings the scanner does not offer are left as they are: a scan in its
// own mode beats no scan.
void applyMode(SANE_Handle h, bool colour)
{
    const SANE_Option_Descriptor *d = nullptr;
    const int n = settableOption(h, SANE_NAME_SCAN_MODE, &d);
    if (n < 0 || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    const char *wanted = colour ? SANE_VALUE_SCAN_MODE_COLOR : SANE_VALUE_SCAN_MODE_GRAY;
    for (const SANE_String_Const *s = d->constraint.string_list; s && *s; ++s) {
        if (std::strcmp(*s, wanted) == 0 && std::strlen(wanted) < size_t(d->size)) {
            std::vector<char> value(size_t(d->size), 0);
            std::memcpy(value.data(), wanted, std::strlen(wanted));
            sane_control_option(h, n, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
    }
}

void applyResolution(SANE_Handle h, int dpi)
{
    const SANE_Option_Descriptor *d = nullptr;
    const int n = settableOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
    if (dpi <= 0 || n < 0 || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    const auto toDouble = [&](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    double best = dpi;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range *r = d->constraint.range;
        best = std::clamp(double(dpi), toDouble(r->min), toDouble(r->max));
        if (r->quant > 0)
            best = toDouble(r->min) + std::round((best - toDouble(r->min)) / toDouble(r->quant)) * toDouble(r->quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word *list = d->constraint.word_list;
        for (int i = 1; list && i <= list[0]; ++i)
            if (i == 1 || std::abs(toDouble(list[i]) - dpi) < std::abs(best - dpi))
                best = toDouble(list[i]);
    }
    SANE_Word value = fixed ? SANE_FIX(best) : SANE_Word(std::lround(best));
    sane_control_option(h, n, SANE_ACTION_SET_VALUE, &value, nullptr);
}

struct Frame {
    SANE_Parameters params;
    QByteArray data;
};

bool readFrame(SANE_Handle h, Frame *frame, QString *error)
{
    SANE_Status status = sane_get_parameters(h, &frame->params);
    if (status != SANE_STATUS_GOOD) {
        *error = QStringLiteral("The scanner did not say what it scans: %1").arg(statusText(status));
        return false;
    }
    const SANE_Parameters &p = frame->params;
    if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0 ||
        (p.lines > 0 && qsizetype(p.bytes_per_line) * p.lines > kMaxScanBytes)) {
        *error = QStringLiteral("The scanner announced a page the console cannot take");
        return false;
    }
    if (p.lines > 0)
        frame->data.reserve(qsizetype(p.bytes_per_line) * p.lines);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF)
            return true;
        if (status == SANE_STATUS_CANCELLED) {
            *error = QStringLiteral("The scan was cancelled");
            return false;
        }
        if (status != SANE_STATUS_GOOD) {
            *error = QStringLiteral("The scan failed: %1").arg(statusText(status));
            return false;
        }
        if (frame->data.size() + length > kMaxScanBytes) {
            *error = QStringLiteral("The scanner sent more than a page");
            return false;
        }
        frame->data.append(reinterpret_cast<const char *>(buffer.data()), length);
    }
}

// One sample of a line: depth 1 (1 = black), 8 or 16 bits (the host's order).
int sampleAt(const uchar *line, int depth, int index)
{
    switch (depth) {
    case 1: return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255;
    case 8: return line[index];
    default: {
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2);
        return v >> 8;
    }
    }
}

QImage toImage(const std::vector<Frame> &frames, QString *error)
{
    const SANE_Parameters &first = frames.front().params;
    const int width = first.pixels_per_line;
    const int depth = first.depth;
    if (depth != 1 && depth != 8 && depth != 16) {
        *error = QStringLiteral("The scanner sent a picture the console cannot read");
        return QImage();
    }
    int height = INT_MAX;
    for (const Frame &f : frames) {
        if (f.params.pixels_per_line != width || f.params.depth != depth) {
            *error = QStringLiteral("The scanner sent a picture the console cannot read");
            return QImage();
        }
        height = std::min(height, int(f.data.size() / f.params.bytes_per_line));
    }
    if (height <= 0) {
        *error = QStringLiteral("The scanner sent no picture");
        return QImage();
    }
    const auto line = [&](const Frame &f, int y) {
        return reinterpret_cast<const uchar *>(f.data.constData()) + qsizetype(y) * f.params.bytes_per_line;
    };
    if (frames.size() == 1 && first.format == SANE_FRAME_GRAY) {
        QImage image(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            uchar *out = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = uchar(sampleAt(line(frames[0], y), depth, x));
        }
        return image;
    }
    // Colour: interleaved in one frame, or one frame a channel.
    const Frame *channel[3] = {nullptr, nullptr, nullptr};
    bool interleaved = false;
    for (const Frame &f : frames) {
        switch (f.params.format) {
        case SANE_FRAME_RGB: interleaved = frames.size() == 1; break;
        case SANE_FRAME_RED: channel[0] = &f; break;
        case SANE_FRAME_GREEN: channel[1] = &f; break;
        case SANE_FRAME_BLUE: channel[2] = &f; break;
        default: break;
        }
    }
    if (!interleaved && !(channel[0] && channel[1] && channel[2])) {
        *error = QStringLiteral("The scanner sent a picture the console cannot read");
        return QImage();
    }
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uchar(interleaved ? sampleAt(line(frames[0], y), depth, 3 * x + c)
                                                   : sampleAt(line(*channel[c], y), depth, x));
    }
    return image;
}

bool scanPage(const QString &device, const ScanSettings &settings, QImage *image, QString *error)
{
    SaneSession sane;
    if (!sane.ok(error))
        return false;
    QString name = device;
    if (name.isEmpty()) {
        QList<ScannerDevice> found;
        if (!listDevices(&found, error))
            return false;
        if (found.isEmpty()) {
            *error = Scanner::noScannerMessage();
            return false;
        }
        name = found.front().name;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status opened = sane_open(name.toUtf8().constData(), &handle);
    if (opened != SANE_STATUS_GOOD || !handle) {
        *error = QStringLiteral("The scanner \"%1\" could not be opened: %2").arg(name, statusText(opened));
        return false;
    }
    OpenScanner scanner(handle);
    applyMode(handle, settings.colour);
    applyResolution(handle, settings.resolutionDpi);

    std::vector<Frame> frames;
    for (;;) {
        const SANE_Status started = sane_start(handle);
        if (started == SANE_STATUS_CANCELLED) {
            *error = QStringLiteral("The scan was cancelled");
            return false;
        }
        if (started != SANE_STATUS_GOOD) {
            *error = QStringLiteral("The scanner could not start: %1").arg(statusText(started));
            return false;
        }
        frames.emplace_back();
        if (!readFrame(handle, &frames.back(), error))
            return false;
        if (frames.back().params.last_frame || frames.size() >= 3)
            break;
    }
    *image = toImage(frames, error);
    return !image->isNull();
}

}

namespace Scanner {

QString noScannerMessage()
{
    return QStringLiteral("No scanner was found. Check that the scanner is connected and switched on.");
}

bool devices(QList<ScannerDevice> *out, QString *error)
{
    out->clear();
    if (g_busy) {
        if (error)
            *error = QStringLiteral("The scanner is busy with another scan");
        return false;
    }
    g_busy = true;
    bool ok = false;
    QString why;
    runAside([&] {
        SaneSession sane;
        ok = sane.ok(&why) && listDevices(out, &why);
    });
    g_busy = false;
    if (!ok && error)
        *error = why;
    return ok;
}

bool scan(const QString &device, const ScanSettings &settings, QImage *image, QString *error)
{
    *image = QImage();
    if (g_busy) {
        if (error)
            *error = QStringLiteral("The scanner is busy with another scan");
        return false;
    }
    g_busy = true;
    bool ok = false;
    QString why;
    QImage scanned;
    runAside([&] { ok = scanPage(device, settings, &scanned, &why); });
    g_busy = false;
    if (ok)
        *image = scanned;
    else if (error)
        *error = why;
    return ok;
}

}
}

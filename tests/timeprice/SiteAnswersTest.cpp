// The development site answers every request family the console sends: the
// families are read from the request functions' source (every use of the
// one request frame), each is sent to the site with a job of its day, and
// none may come back as one the site does not know.

#include "devserver/DespatchListStore.h"
#include "devserver/DevSite.h"
#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/TFZELP.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <array>
#include <sstream>

// Names of their own: the suite is compiled in batches of files.
namespace siteanswers {

// One family: where it goes and what it asks.
struct Family {
    QString module, element, command;
    QString where; // file:line of its first use
    // The element a bare `version` element leads, which carries the command.
    QString next = {};
    bool operator==(const Family &o) const
    {
        return module.compare(o.module, Qt::CaseInsensitive) == 0 && element.compare(o.element, Qt::CaseInsensitive) == 0
               && command.compare(o.command, Qt::CaseInsensitive) == 0 && next.compare(o.next, Qt::CaseInsensitive) == 0;
    }
};

using Sources = QHash<QString, QString>; // path -> text

const QRegularExpression &identifier()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_]\\w*$"));
    return re;
}

// The text inside the parentheses that open just before from.
QString balanced(const QString &text, qsizetype from)
{
    int depth = 1;
    bool inString = false;
    qsizetype j = from;
    for (; j < text.size() && depth > 0; ++j) {
        const QChar c = text.at(j);
        if (c == u'"')
            inString = !inString;
        else if (!inString && c == u'(')
            ++depth;
        else if (!inString && c == u')')
            --depth;
    }
    return text.mid(from, j - from - 1);
}

// Splits a call's arguments at the commas outside parentheses and strings.
QStringList arguments(const QString &text)
{
    QStringList out;
    int depth = 0;
    bool inString = false;
    QString cur;
    for (QChar c : text) {
        if (c == u'"')
            inString = !inString;
        if (!inString && (c == u'(' || c == u'{'))
            ++depth;
        if (!inString && (c == u')' || c == u'}'))
            --depth;
        if (!inString && depth == 0 && c == u',') {
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

QStringList quotedIn(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList out;
    for (auto m = quoted.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// The function whose body holds pos: its name and parameters.
struct Enclosing {
    QString name;
    QStringList parameters;
};
Enclosing enclosingFunction(const QString &text, qsizetype pos)
{
    static const QRegularExpression open(QStringLiteral("(\\w+)\\s*\\("));
    static const QRegularExpression body(QStringLiteral("^\\s*(?:const\\s*)?(?:override\\s*)?\\{"));
    Enclosing found;
    for (auto m = open.globalMatch(text.left(pos)); m.hasNext();) {
        const auto o = m.next();
        const QString params = balanced(text, o.capturedEnd());
        const qsizetype after = o.capturedEnd() + params.size() + 1;
        if (after < pos && body.match(text.mid(after, 40)).hasMatch())
            found = {o.captured(1), arguments(params)};
    }
    return found;
}

// What an argument can be: its literals (both sides of a `?:`), an empty
// QString(), a constant or local of the file, or, for a parameter of the
// enclosing function, what its callers pass.
QStringList values(const QString &arg, const QString &text, qsizetype pos, const Sources &sources, int depth);

QStringList callersPass(const QString &param, const QString &text, qsizetype pos, const Sources &sources, int depth)
{
    const Enclosing f = enclosingFunction(text, pos);
    const QRegularExpression named(QStringLiteral("\\b%1$").arg(param));
    qsizetype index = -1;
    for (qsizetype i = 0; i < f.parameters.size() && index < 0; ++i)
        if (named.match(f.parameters.at(i).section(u'=', 0, 0).trimmed()).hasMatch())
            index = i;
    QStringList out;
    if (index < 0 || f.name.isEmpty())
        return out;
    const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(f.name));
    for (auto s = sources.constBegin(); s != sources.constEnd(); ++s)
        for (auto m = call.globalMatch(s.value()); m.hasNext();) {
            const auto c = m.next();
            const QStringList args = arguments(balanced(s.value(), c.capturedEnd()));
            if (args.size() > index && !args.at(index).startsWith(QLatin1String("const")))
                out << values(args.at(index), s.value(), c.capturedStart(), sources, depth + 1);
        }
    return out;
}

QStringList values(const QString &arg, const QString &text, qsizetype pos, const Sources &sources, int depth)
{
    const QStringList quoted = quotedIn(arg);
    if (!quoted.isEmpty())
        return quoted;
    static const QRegularExpression asBytes(QStringLiteral("\\.to(?:Latin1|Utf8)\\(\\)\\.constData\\(\\)$"));
    const QString a = arg.trimmed().remove(asBytes);
    if (a == QLatin1String("QString()"))
        return {QString()};
    if (!identifier().match(a).hasMatch() || depth > 2)
        return {};
    // A local or member given its value; not a call of a function of that name.
    const QRegularExpression assigned(QStringLiteral("(?<![.>\\w])%1\\s*=(?!=)\\s*([^;]*);").arg(a));
    QString last;
    for (auto m = assigned.globalMatch(text.left(pos)); m.hasNext();)
        last = m.next().captured(1);
    if (last.contains(u'"'))
        return quotedIn(last);
    const QRegularExpression constant(QStringLiteral("\\b%1(?:\\[\\])?\\s*=\\s*(?:QStringLiteral\\()?\"([^\"]*)\"").arg(a));
    if (const auto m = constant.match(text); m.hasMatch())
        return {m.captured(1)};
    return callersPass(a, text, pos, sources, depth);
}

// Every family the sources build with the request frame. A command given
// later (`attribute("command", ...)`) or an element added after a bare root
// is read from the statements that follow.
QList<Family> scanFamilies(const Sources &sources, QStringList *unread)
{
    QList<Family> out;
    static const QRegularExpression use(QStringLiteral("DespatchCommand\\s*(\\w*)\\s*\\(([^;{}]*?)\\)\\s*;"));
    static const QRegularExpression laterCommand(QStringLiteral("attribute\\(\\s*\"command\"\\s*,([^;]*?)\\)\\s*[;.\\n]"));
    static const QRegularExpression addElement(QStringLiteral("addElement\\("));
    for (auto s = sources.constBegin(); s != sources.constEnd(); ++s) {
        const QString &text = s.value();
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const auto u = m.next();
            const QStringList args = arguments(u.captured(2));
            if (args.isEmpty() || args.first().startsWith(QLatin1String("const ")))
                continue; // a function returning a request, not a request
            const QString where = QStringLiteral("%1:%2").arg(QFileInfo(s.key()).fileName()).arg(text.left(u.capturedStart()).count(u'\n') + 1);
            const QString after = text.mid(u.capturedEnd(), 1500).section(QStringLiteral("DespatchCommand"), 0, 0);
            // What stands for the module, the element and the command: an
            // argument's text, or a value fixed by the form of the call.
            struct Slot {
                QString arg;
                QStringList fixed;
            };
            Slot module, element, command;
            if (args.size() == 1 || (args.size() == 2 && args.at(1).contains(u'"'))) {
                // (command[, element]) to "despatch".
                module.fixed = {QStringLiteral("despatch")};
                if (args.size() == 2)
                    element.arg = args.at(1);
                else
                    element.fixed = {QStringLiteral("job")};
                command.arg = args.at(0);
            } else if (args.size() == 4) {
                module.arg = args.at(0);
                element.arg = args.at(1);
                command.arg = args.at(2);
            } else {
                // (module, timeout[, root]): the element is the first one added;
                // a bare root is filled by other code, which the scan does not follow.
                module.arg = args.at(0);
                if (const auto added = addElement.match(after); added.hasMatch())
                    element.fixed = values(balanced(after, added.capturedEnd()), text, u.capturedStart(), sources, 0);
                else if (args.size() == 3 && args.at(2).contains(u'"') && !args.at(2).contains(QLatin1String("\"zel\"")))
                    element.arg = args.at(2);
                command.fixed = {QString()};
            }
            // A bare `version` first: the command travels on the element added after it.
            QStringList nexts{QString()};
            if (args.size() == 4 && quotedIn(args.at(1)) == QStringList{QStringLiteral("version")})
                if (const auto added = addElement.match(after); added.hasMatch())
                    nexts = values(balanced(after, added.capturedEnd()), text, u.capturedStart(), sources, 0);
            // Arguments that are parameters of the enclosing function are
            // taken together from each call of it, so that a function handed
            // an element and a command gives the pairs its callers send.
            const Enclosing f = enclosingFunction(text, u.capturedStart());
            const auto isParameter = [&](const QString &arg) {
                if (!identifier().match(arg.trimmed()).hasMatch())
                    return -1;
                const QRegularExpression named(QStringLiteral("\\b%1$").arg(arg.trimmed()));
                for (int i = 0; i < f.parameters.size(); ++i)
                    if (named.match(f.parameters.at(i).section(u'=', 0, 0).trimmed()).hasMatch())
                        return i;
                return -1;
            };
            const auto own = [&](const Slot &slot) {
                return slot.arg.isEmpty() ? slot.fixed : values(slot.arg, text, u.capturedStart(), sources, 0);
            };
            QList<std::array<QStringList, 3>> bindings;
            const std::array<const Slot *, 3> parts{&module, &element, &command};
            bool handed = false;
            for (const Slot *slot : parts)
                handed = handed || (!slot->arg.isEmpty() && isParameter(slot->arg) >= 0);
            if (!handed || f.name.isEmpty()) {
                bindings.append({own(module), own(element), own(command)});
            } else {
                const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(f.name));
                for (auto c = sources.constBegin(); c != sources.constEnd(); ++c)
                    for (auto m2 = call.globalMatch(c.value()); m2.hasNext();) {
                        const auto at = m2.next();
                        const QStringList passed = arguments(balanced(c.value(), at.capturedEnd()));
                        if (!passed.isEmpty() && passed.first().startsWith(QLatin1String("const")))
                            continue; // the declaration itself
                        std::array<QStringList, 3> b;
                        for (int i = 0; i < 3; ++i) {
                            const int p = parts[i]->arg.isEmpty() ? -1 : isParameter(parts[i]->arg);
                            b[i] = p < 0 ? own(*parts[i])
                                 : p < passed.size() ? values(passed.at(p), c.value(), at.capturedStart(), sources, 1)
                                                      : QStringList{};
                        }
                        bindings.append(b);
                    }
            }
            QStringList later;
            for (auto c = laterCommand.globalMatch(after); c.hasNext();)
                later << values(c.next().captured(1), text, u.capturedStart(), sources, 0);
            QList<Family> found;
            for (auto &b : bindings) {
                if (b[2] == QStringList{QString()} && !later.isEmpty())
                    b[2] = later;
                for (const QString &mod : b[0])
                    for (const QString &e : b[1])
                        for (const QString &c : b[2])
                            for (const QString &next : nexts)
                                found << Family{mod, e, c, where, next};
            }
            if (found.isEmpty()) {
                if (unread)
                    *unread << where + QStringLiteral(": ") + u.captured(0).simplified();
                continue;
            }
            for (const Family &fam : found)
                if (!out.contains(fam))
                    out << fam;
        }
    }
    return out;
}

// Requests the scan cannot read, with what they send: a document kind from
// the site's own list, elements a helper adds to a bare root.
const QList<Family> ReadByHand = {{"despatch", "pdf", "POD", "JobDetailsRequests.cpp"},
                                  {"despatch", "job", "printconnote", "AllocatedPrint.cpp"}};

std::string print(const pugi::xml_node &n)
{
    std::ostringstream s;
    n.print(s, "", pugi::format_raw);
    return s.str();
}

TEST(SiteAnswers, EveryRequestFamilyOfTheConsoleIsKnownToTheSite)
{
    const QString src = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../src"));
    Sources sources;
    QDirIterator it(src, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // The request frame's own file builds no request; the connection's
        // builds those of its own (the session, a note, a file), which its
        // own tests send to the site.
        if (!file.fileName().endsWith(QLatin1String("link/DespatchCommand.cpp"))
            && !file.fileName().endsWith(QLatin1String("link/TFZELP.cpp")) && file.open(QIODevice::ReadOnly))
            sources.insert(file.fileName(), QString::fromUtf8(file.readAll()));
    }
    QStringList unread;
    QList<Family> families = scanFamilies(sources, &unread);
    ASSERT_FALSE(families.isEmpty()) << "no request found under " << src.toStdString();
    // The scan reads the forms the request functions use.
    for (const Family &known : {Family{"despatch", "job", "cancel", {}}, Family{"booking", "booking", "ADD", {}},
                                Family{"despatch", "job", "box", {}}, Family{"despatch", "job", "movebox", {}},
                                Family{"latejobs", "version", "", {}}, Family{"despatch", "query", "newquery", {}}})
        EXPECT_TRUE(families.contains(known)) << known.module.toStdString() << " " << known.element.toStdString() << " "
                                              << known.command.toStdString();
    for (const Family &f : ReadByHand) {
        families << f;
        unread.removeIf([&](const QString &u) { return u.startsWith(f.where + u':'); });
    }

    // Every family sent as its request function alone, with no window around it.
    const corvane::test::WordlessSendsAllowed familiesAlone;
    devserver::DevSite site;
    devserver::DevSiteOptions options;
    options.plan.jobs = 40;
    options.plan.drivers = 6;
    QString error;
    ASSERT_TRUE(site.start(options, &error)) << error.toStdString();
    const QList<devserver::ListRecord> jobs = site.despatchLists().jobs(QStringLiteral("joblist"));
    ASSERT_FALSE(jobs.isEmpty());
    const int book = jobs.first().number(QStringLiteral("book"));
    const int bday = jobs.first().number(QStringLiteral("bday"));
    TFZELP connection;
    connection.setServer(QStringLiteral("127.0.0.1"), site.requestPort());
    __global_zelusername = QStringLiteral("despatch");

    QStringList unknown;
    for (const Family &f : std::as_const(families)) {
        DespatchCommand request(f.module, f.element.toUtf8().constData(), f.next.isEmpty() ? f.command : QString(), 5);
        if (!f.next.isEmpty())
            request.addElement(f.next.toUtf8().constData()).attribute("command", f.command);
        request.via(&connection).book(book).bday(bday).optr();
        request.send(DCConvention::Sent);
        const QString answer = QString::fromStdString(print(request.replyRoot()));
        if (answer.contains(QLatin1String("No handler for"), Qt::CaseInsensitive)
            || answer.contains(QLatin1String("Unknown command"), Qt::CaseInsensitive))
            unknown << QStringLiteral("%1 %2%3 %4 (%5): %6")
                           .arg(f.module, f.element, f.next.isEmpty() ? QString() : QLatin1Char('+') + f.next, f.command, f.where,
                                answer.left(160));
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u'\n').toStdString();
    EXPECT_TRUE(unread.isEmpty()) << "requests the scan cannot read:\n" << unread.join(u'\n').toStdString();
}

}

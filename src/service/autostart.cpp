/*
 * Registers a program to start with the user's session, as a value under the Windows Run key or as
 * an XDG desktop entry elsewhere. followAutostartPreference drives it: the title comes from the
 * executable's path, the preference is applied once at the call and again when it flips. Off
 * Windows, writing and removing both also delete an entry named after the title, but only if the
 * program it starts gives that same title. Paths are escaped in two layers on writing, and
 * execProgram undoes them in reverse order.
 */
#include "service/autostart.h"

#include "service/product.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace velmora {

// The cut is at the first dot, so ".bin" gives an empty title, which writeAutostart and
// removeAutostart refuse. The first letter keeps its case: "console.exe" gives "console".
QString autostartTitle(const QString &fileName) {
    QString name = QFileInfo(fileName).fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

namespace {

// A line feed inside a value would end its line and let the rest be read as another key of the
// entry.
bool hasControlCharacter(const QString &text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// One argument of an Exec line: quoted, with the characters that are special inside quotes escaped,
// then "%" doubled for the field codes.
QString execArgument(const QString &argument) {
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // For example, a$b% becomes "a\$b%%", the surrounding quotes included.
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// A value of a desktop entry: a backslash is written as two.
QString entryValue(const QString &value) {
    // Applied on top of execArgument, so one backslash in a path is two inside the quotes and four
    // in the file.
    return QString(value).replace(u'\\', QStringLiteral("\\\\"));
}

#ifndef Q_OS_WIN
// The program an Exec value starts: its first argument, quoted or not, with the escapes undone.
QString execProgram(const QString &value) {
    QString unescaped; // the value's own escapes first
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u's' ? QChar(u' ') : next;
        } else {
            unescaped += value[i];
        }
    }
    QString program;
    if (!unescaped.startsWith(u'"')) {
        program = unescaped.section(u' ', 0, 0);
    } else {
        // Stops at the closing quote, so later arguments are dropped. A backslash is skipped and
        // the character after it taken, which keeps an escaped quote from ending the program.
        for (qsizetype i = 1; i < unescaped.size() && unescaped[i] != u'"'; ++i) {
            if (unescaped[i] == u'\\' && i + 1 < unescaped.size())
                ++i;
            program += unescaped[i];
        }
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// Whether the autostart entry at `path` starts a program named `title` (by the title rule): what an
// older console wrote, or a copy of its launcher entry.
bool startsProgramTitled(const QString &path, const QString &title) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The first Exec line decides and later ones are not looked at. A file without one, like a
    // missing file, does not match.
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("Exec=")))
            return autostartTitle(execProgram(line.mid(5).trimmed())) == title;
    return false;
}
#endif

} // namespace

QString autostartFileName() {
    return kDesktopId + QStringLiteral(".desktop");
}

QString autostartDesktopEntry(const QString &title, const QString &executablePath) {
    if (hasControlCharacter(title) || hasControlCharacter(executablePath))
        return QString();
    // The three values go into one arg() call because it replaces all markers in a single pass.
    // With chained calls, a "%3" within the title or path would itself be replaced.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(entryValue(title), entryValue(execArgument(executablePath)), kDesktopId);
}

bool writeAutostart(const QString &title, const QString &executablePath) {
    // The title becomes a file name or the name of a Run value, where a separator would lead to
    // another folder or key.
    if (title.isEmpty() || title.contains(u'/') || title.contains(u'\\'))
        return false;
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    run.setValue(title, QDir::toNativeSeparators(executablePath));
    // Written out now, so that status() tells of this write and not of a pending one.
    run.sync();
    return run.status() == QSettings::NoError;
#else
    const QString entry = autostartDesktopEntry(title, executablePath);
    if (entry.isEmpty())
        return false;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/autostart");
    if (!QDir().mkpath(dir))
        return false;
    QSaveFile file(dir + u'/' + autostartFileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check: QSaveFile remembers a failed write, and commit() then returns
    // false and leaves the earlier entry in place.
    file.write(entry.toUtf8());
    if (!file.commit())
        return false;
    const QString older = dir + u'/' + title + QStringLiteral(".desktop");
    // Done only after the commit, so a failed write does not cost the user the older entry. When
    // the title equals the desktop id, both names are the same file, and removing it would delete
    // what was just written.
    if (older != file.fileName() && startsProgramTitled(older, title))
        QFile::remove(older);
    return true;
#endif
}

bool removeAutostart(const QString &title) {
    // The empty title matters most here: QSettings::remove() with an empty key deletes every value
    // of the group, which would be the Run entries of other programs too.
    if (title.isEmpty() || title.contains(u'/') || title.contains(u'\\'))
        return false;
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    run.remove(title);
    run.sync();
    return run.status() == QSettings::NoError;
#else
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/autostart");
    const QString entry = dir + u'/' + autostartFileName();
    const QString older = dir + u'/' + title + QStringLiteral(".desktop");
    if (older != entry && startsProgramTitled(older, title))
        QFile::remove(older);
    // An entry that is already absent counts as success.
    return !QFile::exists(entry) || QFile::remove(entry);
#endif
}

void followAutostartPreference(PreferencesModel &preferences, const QString &executablePath) {
    const QString title = autostartTitle(executablePath);
    // Holds copies of the title and path, since the connection below keeps using it after this
    // function has returned.
    const auto apply = [title, executablePath](bool on) {
        if (on)
            writeAutostart(title, executablePath);
        else
            removeAutostart(title);
    };
    apply(preferences.value().autostart);
    auto applied = std::make_shared<bool>(preferences.value().autostart);
    // The changed signal may come for another preference, so the last applied value is compared
    // first. With the preferences as context object, the connection ends with them and the
    // captured reference does not outlive them.
    QObject::connect(&preferences, &PreferencesModel::changed, &preferences, [&preferences, apply, applied] {
        if (preferences.value().autostart == *applied)
            return;
        *applied = preferences.value().autostart;
        apply(*applied);
    });
}

} // namespace velmora

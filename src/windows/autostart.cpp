/*
 * Makes the program start at login, through a value under the user's Run key on Windows and a
 * .desktop file in the autostart directory elsewhere. autostartTitle derives a name from a file
 * name, and writeAutostart stores the entry under the title it is given, returning false when that
 * fails.
 */
#include "windows/autostart.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace velmora {

// Cuts at the first dot and lowers all but the first letter: "/opt/MyApp.beta.exe" gives "Myapp".
// A name that starts with a dot gives an empty title, which writeAutostart refuses.
QString autostartTitle(const QString &fileName) {
    QString name = QFileInfo(fileName).fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

namespace {

bool hasControlCharacter(const QString &text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// One argument of an Exec line: quoted, with the characters that are special inside quotes escaped,
// then "%" doubled for the field codes.
QString execArgument(const QString &argument) {
    // The enclosing quotes are added last so that they are not escaped themselves.
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// A value of a desktop entry: a backslash is written as two.
QString entryValue(const QString &value) {
    return QString(value).replace(u'\\', QStringLiteral("\\\\"));
}

} // namespace

QString autostartDesktopEntry(const QString &title, const QString &executablePath) {
    // A line break in either value would end its line and start another key.
    if (hasControlCharacter(title) || hasControlCharacter(executablePath))
        return QString();
    // The path is escaped twice, as an argument and then as an entry value, so "$" ends up as two
    // backslashes and "$". A single arg call fills both places in one pass, leaving a "%2" inside
    // the title alone.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(entryValue(title), entryValue(execArgument(executablePath)));
}

bool writeAutostart(const QString &title, const QString &executablePath) {
    // The title becomes a file name, so a separator in it would lead to another directory.
    if (title.isEmpty() || title.contains(u'/') || title.contains(u'\\'))
        return false;
#ifdef Q_OS_WIN
    QSettings run(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    run.setValue(title, QDir::toNativeSeparators(executablePath));
    // setValue may only be buffered; sync writes it, so that status can tell the outcome.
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
    QSaveFile file(dir + u'/' + title + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Write errors surface in commit, which replaces an existing entry only when everything was
    // written.
    file.write(entry.toUtf8());
    return file.commit();
#endif
}

} // namespace velmora

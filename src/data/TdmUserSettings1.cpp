/*
 * Keeps one user's settings as sections-and-keys text in an in-memory store, and works out the
 * program's fixed file paths from the program path and the current directory. The constructor
 * fixes those paths and reads the machine's default language, first from the registry file and
 * then from the configuration file. The store is filled once, by load, either straight from text,
 * from a file through loadFromFile or from the user's USERSK row through loadFromUser. Until then
 * reads return their defaults and writes are dropped. A default language set before loading
 * replaces the current language at load. The dialler command is kept only in the registry file and
 * is stripped from any loaded store.
 */
#include "TdmUserSettings1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace {

// A user's settings are a few dozen lines. A row holding thousands is damaged, and reading it line by
// line into the store would take longer than anyone waits at log-in.
constexpr qsizetype MaxSettingsLines = 4000;

// A log-in name longer than the column finds no row instead of failing the statement.
const QString kUserCodeParam = QStringLiteral("cast(? as varchar(255))");

// Keys written by SaveWindowPlacement and read back by RestoreWindowPlacement, inside the section
// named after each window.
const QString kMaximized = QStringLiteral("Maximized");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

// Turns the class's Latin-1 section and key constants into QStrings.
QString section(const char *name)
{
    return QString::fromLatin1(name);
}

// Both kinds of separator count, so that paths with backslashes are joined the same way as paths
// with forward slashes.
bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Control characters other than those of ordinary text lines mean the row holds something else than
// text (a picture, a stream of some other program).
bool looksLikeText(const QString &text)
{
    // Rejects the text at the first control character that is outside the allowed set.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != u'\v' && u != 0x1a)
            return false;
    }
    // Counts newlines, so 4000 line breaks are accepted and 4001 make the text count as damaged.
    return text.count(QLatin1Char('\n')) <= MaxSettingsLines;
}

} // namespace

TdmUserSettings1::TdmUserSettings1(const QString &programPath, const QString &currentDirectory,
                                   const QString &registryFile)
{
    // completeBaseName drops only the last suffix, so "/opt/app/tdm.exe" gives the base name
    // "tdm", the configuration file "tdm.ini" and the local file "tdmL.ini".
    const QFileInfo program(programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath);
    m_programDirectory = program.absolutePath();
    m_baseName = program.completeBaseName();
    // The directory is resolved once here, so the file paths do not move when the process later
    // changes its working directory.
    m_currentDirectory = QDir(currentDirectory.isEmpty() ? QDir::currentPath() : currentDirectory).absolutePath();
    m_registryFile = registryFile.isEmpty() ? defaultRegistryFile() : registryFile;
    // Must come after m_registryFile is set, because it reads that file.
    readDefaultLanguage();
}

TdmUserSettings1::~TdmUserSettings1()
{
    // m_fileName is set only by loadFromFile, so a store loaded from a row or from bare text is
    // not written to disk here. A failed save is ignored.
    if (m_loaded && !m_fileName.isEmpty())
        m_store.save(m_fileName); // a file that cannot be written is no reason to fail the shutdown
}

QString TdmUserSettings1::configFile() const
{
    return JoinPath(m_programDirectory, m_baseName + QStringLiteral(".ini"));
}

QString TdmUserSettings1::localSettingsFile() const
{
    return JoinPath(m_currentDirectory, m_baseName + QStringLiteral("L.ini"));
}

QString TdmUserSettings1::errorLogFile() const
{
    return JoinPath(m_currentDirectory, m_baseName + QStringLiteral(".errorlog"));
}

QString TdmUserSettings1::helpDirectory() const
{
    return JoinPath(m_programDirectory, QStringLiteral("Help"));
}

QString TdmUserSettings1::userManual() const
{
    return JoinPath(helpDirectory(), QStringLiteral("manual-ee.pdf"));
}

// Trims both parts first. For example, "/opt/x/" and "/Help" give "/opt/x/Help", "/" and "a" give
// "/a", and "a" with "" gives "a".
QString TdmUserSettings1::JoinPath(const QString &first, const QString &second)
{
    QString a = first.trimmed();
    QString b = second.trimmed();
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    // One separator, not one from each side; the root "/" alone keeps its own.
    while (a.size() > 1 && isSeparator(a.back()))
        a.chop(1);
    while (!b.isEmpty() && isSeparator(b.front()))
        b.remove(0, 1);
    // Reached only when a is the root "/", the one case where the trailing separator survives the
    // loop.
    if (isSeparator(a.back()))
        return a + b;
    return a + QLatin1Char('/') + b;
}

QString TdmUserSettings1::defaultRegistryFile()
{
    return JoinPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                    QStringLiteral("Lumora/Velkora1/registry.ini"));
}

void TdmUserSettings1::readDefaultLanguage()
{
    const QString language = section(LanguageSection);
    const QString key = QString::fromLatin1(DefaultLanguageKey);
    const data::IniText registry = data::IniText::load(m_registryFile);
    // A value in the registry file wins, and only that case marks the default as kept in the
    // registry. A value from the configuration file is used but will not be written to the
    // registry by SaveSettings.
    if (registry.hasKey(language, key)) {
        m_defaultLanguage = registry.value(language, key).trimmed();
        m_defaultFound = true;
        m_defaultInRegistry = true;
        return;
    }
    const data::IniText config = data::IniText::load(configFile());
    if (config.hasKey(language, key)) {
        m_defaultLanguage = config.value(language, key).trimmed();
        // When neither file has the key, the default stays empty and both flags stay false.
        m_defaultFound = true;
    }
}

QString TdmUserSettings1::DialerCommand() const
{
    // The file is read again on every call, so a command saved by another instance is seen. A
    // missing key gives an empty string.
    return data::IniText::load(m_registryFile).value(section(PreferencesSection), QString::fromLatin1(DialerKey)).trimmed();
}

bool TdmUserSettings1::SetDialerCommand(const QString &commandLine)
{
    data::IniText registry = data::IniText::load(m_registryFile);
    const QString preferences = section(PreferencesSection);
    // A blank command removes the key instead of storing an empty value.
    if (commandLine.trimmed().isEmpty())
        registry.removeKey(preferences, QString::fromLatin1(DialerKey));
    else
        registry.setValue(preferences, QString::fromLatin1(DialerKey), commandLine.trimmed());
    // Creates the folder first, so a first save into a new configuration directory has a folder to
    // go into.
    QDir().mkpath(QFileInfo(m_registryFile).absolutePath());
    // Permissions are set only after a successful save. A failure at either step returns false.
    if (!registry.save(m_registryFile))
        return false;
    // Only its owner may change what the program runs.
    return QFile::setPermissions(m_registryFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TdmUserSettings1::writeRegistry() const
{
    // The file is loaded again so that its other keys survive. Only the default language is
    // rewritten, and a failed save is ignored.
    data::IniText registry = data::IniText::load(m_registryFile);
    registry.setValue(section(LanguageSection), QString::fromLatin1(DefaultLanguageKey), m_defaultLanguage);
    QDir().mkpath(QFileInfo(m_registryFile).absolutePath());
    registry.save(m_registryFile);
}

bool TdmUserSettings1::load(const QString &text)
{
    if (m_loaded)
        return true;
    // Set before the text is checked, so rejected text still counts as loaded and a second call
    // returns true without parsing anything.
    m_loaded = true;
    if (!looksLikeText(text)) {
        m_store = data::IniText();
        return false;
    }
    m_store = data::IniText::parse(text);
    // A dialler command that an earlier version kept in the shared row is not taken, nor kept.
    m_store.removeKey(section(PreferencesSection), QString::fromLatin1(DialerKey));
    const QString language = section(LanguageSection);
    const QString key = QString::fromLatin1(CurrentLanguageKey);
    // For example, if the store holds CurrentLanguage=EN and SetDefaultLanguage("ET") ran before
    // log-in, the store now holds ET. A store with the key and no change keeps its own value.
    if (!m_store.hasKey(language, key) || m_defaultChanged)
        m_store.setValue(language, key, m_defaultLanguage);
    m_defaultChanged = false;
    return true;
}

QString TdmUserSettings1::toText() const
{
    return m_store.toString();
}

QString TdmUserSettings1::SaveSettings()
{
    // The registry file is written before the text is returned, so callers that save to the row
    // also update the workstation's default.
    if (m_defaultInRegistry)
        writeRegistry();
    return toText();
}

bool TdmUserSettings1::loadFromFile(const QString &fileName)
{
    // A second call leaves m_fileName as it was, so the destructor still writes to the first file.
    if (m_loaded)
        return true;
    bool exists = false;
    // Existing file text goes through IniText and back to text, then through the same checks as a
    // row's text. A missing file loads as an empty string, which passes the checks, so the
    // destructor will create that file.
    const data::IniText file = data::IniText::load(fileName, &exists);
    m_fileName = fileName;
    return load(exists ? file.toString() : QString());
}

bool TdmUserSettings1::loadFromUser(fb::Transaction &transaction, const QString &userCode)
{
    fb::Statement st(transaction,
                     QStringLiteral("select USERSETTINGS1 from USERSK where UPPER(KASKOOD) = ") + kUserCodeParam);
    // Both sides of the comparison are upper-cased, so the match ignores case.
    st.setString(0, userCode.toUpper());
    st.execute();
    // Only the first matching row is read.
    const bool found = st.fetch();
    const QString text = found ? st.getString(0) : QString();
    st.closeCursor();
    // load runs even without a row, so the store counts as loaded. False comes from a missing row
    // or from rejected text.
    return load(text) && found;
}

bool TdmUserSettings1::saveToUser(fb::Transaction &transaction, const QString &userCode)
{
    // Runs before the update, so the registry file may be written even when no row matches.
    const QString text = SaveSettings();
    // The code is bound as a value: whatever the log-in name holds cannot change the statement.
    fb::Statement st(transaction,
                     QStringLiteral("update USERSK set USERSETTINGS1 = ? where UPPER(KASKOOD) = ") + kUserCodeParam);
    st.setString(0, text);
    st.setString(1, userCode.toUpper());
    st.execute();
    // Returns false without committing when no row matched.
    if (st.affectedRows() == 0)
        return false;
    // commitRetaining keeps the caller's transaction open for further work.
    transaction.commitRetaining();
    return true;
}

QString TdmUserSettings1::ReadSetting(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (!m_loaded)
        return defaultValue;
    return m_store.value(section, key, defaultValue);
}

void TdmUserSettings1::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    if (m_loaded)
        m_store.setValue(section, key, value);
}

int TdmUserSettings1::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // The default parameter of ReadSetting is empty, so a missing key fails toInt and gives
    // defaultValue. " 12 " reads as 12, and "abc" reads as defaultValue.
    const int value = ReadSetting(section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void TdmUserSettings1::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteSetting(section, key, QString::number(value));
}

bool TdmUserSettings1::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    bool ok = false;
    // "0" reads as false, "2" as true, and "yes" as defaultValue.
    const int value = ReadSetting(section, key).trimmed().toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

void TdmUserSettings1::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteSetting(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TdmUserSettings1::hasSetting(const QString &section, const QString &key) const
{
    return m_loaded && m_store.hasKey(section, key);
}

void TdmUserSettings1::SaveWindowPlacement(const QString &name, WindowState state, const QRect &normalGeometry,
                                           const QByteArray &windowState)
{
    // Written in every state. A minimised window stores Maximized=0 and leaves the earlier
    // geometry untouched.
    WriteBool(name, kMaximized, state == WindowState::Maximized);
    if (state == WindowState::Normal) {
        WriteInteger(name, kLeft, normalGeometry.left());
        WriteInteger(name, kTop, normalGeometry.top());
        WriteInteger(name, kWidth, normalGeometry.width());
        WriteInteger(name, kHeight, normalGeometry.height());
    }
    // Base64 keeps the binary tool bar and dock state on one text line. An empty state leaves any
    // stored value in place.
    if (!windowState.isEmpty())
        WriteSetting(name, kState, QString::fromLatin1(windowState.toBase64()));
}

std::optional<TdmUserSettings1::Placement> TdmUserSettings1::RestoreWindowPlacement(const QString &name,
                                                                                    const QRect &currentGeometry) const
{
    // Maximized is written on every save, so its presence marks a stored placement.
    if (!hasSetting(name, kMaximized))
        return std::nullopt;
    Placement p;
    p.geometry =
        QRect(ReadInteger(name, kLeft, currentGeometry.left()), ReadInteger(name, kTop, currentGeometry.top()),
              ReadInteger(name, kWidth, currentGeometry.width()), ReadInteger(name, kHeight, currentGeometry.height()));
    // Only the exact text "1" counts as maximised here, so a stored "2" gives false even though
    // ReadBool would read it as true.
    p.maximized = ReadSetting(name, kMaximized).trimmed() == QLatin1String("1");
    // A missing State reads as empty text and decodes to an empty array.
    p.state = QByteArray::fromBase64(ReadSetting(name, kState).toLatin1());
    return p;
}

void TdmUserSettings1::SaveChildSize(const QString &className, const QSize &size)
{
    // Each class gets two keys, "<class>.Width" and "<class>.Height", in one shared Windows
    // section, which lets ForgetChildSizes drop them all at once.
    WriteInteger(section(WindowsSection), className + QStringLiteral(".Width"), size.width());
    WriteInteger(section(WindowsSection), className + QStringLiteral(".Height"), size.height());
}

QSize TdmUserSettings1::RestoreChildSize(const QString &className, const QSize &currentSize) const
{
    // A missing or non-numeric key keeps that side of currentSize.
    return QSize(ReadInteger(section(WindowsSection), className + QStringLiteral(".Width"), currentSize.width()),
                 ReadInteger(section(WindowsSection), className + QStringLiteral(".Height"), currentSize.height()));
}

void TdmUserSettings1::ForgetChildSizes()
{
    if (m_loaded)
        m_store.removeSection(section(WindowsSection));
}

QString TdmUserSettings1::CurrentLanguage() const
{
    if (!m_loaded)
        return m_defaultLanguage;
    return m_store.value(section(LanguageSection), QString::fromLatin1(CurrentLanguageKey), m_defaultLanguage);
}

void TdmUserSettings1::SetCurrentLanguage(const QString &name)
{
    WriteSetting(section(LanguageSection), QString::fromLatin1(CurrentLanguageKey), name);
}

void TdmUserSettings1::SetDefaultLanguage(const QString &name)
{
    // The configuration file is seeded only when neither file had a default at start. Because
    // m_defaultFound is not updated here, every such call rewrites the configuration file.
    if (!m_defaultFound) {
        data::IniText config = data::IniText::load(configFile());
        config.setValue(section(LanguageSection), QString::fromLatin1(DefaultLanguageKey), name);
        config.save(configFile());
    }
    m_defaultLanguage = name;
    // From here on, SaveSettings also writes the default language to the registry file.
    m_defaultInRegistry = true;
    // A loaded store takes the new language at once. Otherwise the flag makes the next load
    // override the row's current language.
    if (m_loaded)
        SetCurrentLanguage(name);
    else
        m_defaultChanged = true;
}

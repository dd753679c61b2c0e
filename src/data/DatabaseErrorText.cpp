/*
 * Turns the exceptions that reach the user into the text the user is shown. ErrorText sorts them
 * by type and passes database errors to DatabaseErrorText. That function first looks for a named
 * server exception and takes the line after its name, then for a character the connection could
 * not store. After that it sorts key and reference refusals by error code and pulls the constraint
 * and table names out of the server's message. ConstraintRefusalText prefers a sentence written
 * for that constraint and otherwise builds a general one around the table's caption.
 * IsServerRuleRefusal recognises the rights exceptions by name, using the same message format.
 */
#include "DatabaseErrorText.h"

#include <map>
#include <optional>

#include <QRegularExpression>

#include "DataError.h"
#include "Translate.h"
#include "fb/FbError.h"

namespace data {

namespace {

// Every table as the person knows its rows: by the register's window, never by the table's name.
QString captionOf(const QString &table)
{
    // Looked up by the exact table name as the server reports it; a table that is not listed, or
    // an empty name when no table could be read from the message, gives an empty caption, and the
    // caller then uses the sentence without a caption.
    static const std::map<QString, const char *> captions = {
        {"AGENTK", "Agendid"},
        {"AGMYKAIV", "Müügikäive"},
        {"AGPPALK", "Põhipalk"},
        {"DBVERSION", "Andmebaasi versioon"},
        {"KAMETID", "Ametid"},
        {"KL1GR", "Klassifikaatorite grupid"},
        {"KL1KLI", "Kliendi klassifikaatorid"},
        {"KLASSIF1", "Klassifikaatorid"},
        {"KLIAGENT", "Kliendi agendid"},
        {"KLIDOKUM", "Kliendi dokumendid"},
        {"KLIENTK", "Kliendid"},
        {"KLIJKONT", "Planeeritud kontaktid"},
        {"KLIKISIK", "Kontaktisikud"},
        {"KLITOODE", "Tooted klientidel"},
        {"KONTAKT", "Toimunud kontaktid"},
        {"KONTLIIK", "Kontaktiliigid"},
        {"KPARAMS", "Programmi üldparameetrid"},
        {"KVASTUS", "Vastused"},
        {"KYSIKYSI", "Küsitluse küsimused"},
        {"KYSIMUS", "Küsimused"},
        {"KYSITLKL", "Küsitluse kliendid"},
        {"KYSITLUS", "Küsitlused"},
        {"KYSVVAR", "Vastusevariandid"},
        {"LINNVALD", "Linnad-vallad"},
        {"MINMAXM", "Tööplaani seadistused"},
        {"OMAFIRMA", "Oma firma andmed"},
        {"OMVORM", "Omandivormid"},
        {"PERMYYK", "Müük"},
        {"PROJEKT", "Projektid"},
        {"PYHAD", "Riigipühad"},
        {"RIIK", "Riigid"},
        {"TOOTED", "Tooted"},
        {"TOOTEGR", "Tootegrupid"},
        {"TOOTELISA", "Toote lisad"},
        {"USERSK", "Kasutajad"},
    };
    const auto it = captions.find(table);
    // Only the untranslated text is stored, and Translate runs on every call, so the caption comes
    // out in whatever language is current when the error is shown.
    return it == captions.end() ? QString() : Translate(QString::fromUtf8(it->second));
}

// The refusals that have a sentence of their own: what the person tried and what stands in the way.
struct Sentence
{
    // The constraint or index name exactly as the server spells it; the comparison is
    // case-sensitive.
    const char *constraint;
    // Which refusal this sentence answers; the same constraint can refuse in both directions.
    ConstraintRefusal kind;
    // The sentence in Estonian, stored as UTF-8 and translated when it is returned.
    const char *text;
};

// A row matches only when both kind and name match, which is why FK_KLIAGENT_AGENTK appears twice:
// InUse answers deleting an agent that clients still have, and TargetMissing answers saving a
// client's agent that does not exist. The table is searched in order and the first match wins.
const Sentence Sentences[] = {
    {"FK_KONTAKT_KLIENTK", ConstraintRefusal::InUse, "Klienti ei saa kustutada: tal on kontakte."},
    {"FK_KLIJKONT_KLIENTK", ConstraintRefusal::InUse, "Klienti ei saa kustutada: tal on planeeritud kontakte."},
    {"FK_PERMYYK_KLIENTK", ConstraintRefusal::InUse, "Klienti ei saa kustutada: tal on müügiandmeid."},
    {"FK_KYSITLKL_KLIENTK", ConstraintRefusal::InUse, "Klienti ei saa kustutada: ta on küsitluses."},
    {"FK_KVASTUS_KLIENTK", ConstraintRefusal::InUse, "Klienti ei saa kustutada: tal on küsitluse vastuseid."},
    {"FK_KLIENTK_EMAFIRMA", ConstraintRefusal::TargetMissing, "Valitud emafirmat ei ole klientide hulgas."},
    {"FK_KONTAKT_AGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: tal on kontakte."},
    {"FK_KONTAKT_REGAGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: ta on kontakte registreerinud."},
    {"FK_KLIJKONT_AGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: tal on planeeritud kontakte."},
    {"FK_KLIJKONT_REGAGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: ta on kontakte planeerinud."},
    {"FK_KLIAGENT_AGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: ta on klientide agent."},
    {"FK_KLIAGENT_AGENTK", ConstraintRefusal::TargetMissing,
     "Kliendi agenti ei saa salvestada: sellist agenti ei ole."},
    {"FK_USERSK_AGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: ta on kasutaja agent."},
    {"FK_PERMYYK_AGENTK", ConstraintRefusal::InUse, "Agenti ei saa kustutada: tal on müügiandmeid."},
    {"FK_KONTAKT_KONTLIIK", ConstraintRefusal::InUse, "Kontaktiliiki ei saa kustutada: see on kontaktidel kasutusel."},
    {"FK_KLIJKONT_KONTLIIK", ConstraintRefusal::InUse,
     "Kontaktiliiki ei saa kustutada: see on planeeritud kontaktidel kasutusel."},
    {"FK_KONTAKT_PROJEKT", ConstraintRefusal::InUse, "Projekti ei saa kustutada: sellel on kontakte."},
    {"FK_KLIJKONT_PROJEKT", ConstraintRefusal::InUse, "Projekti ei saa kustutada: sellel on planeeritud kontakte."},
    {"FK_TOOTED_TOOTEGR", ConstraintRefusal::InUse, "Tootegruppi ei saa kustutada: selles on tooteid."},
    {"FK_KLIKISIK_KAMETID", ConstraintRefusal::InUse, "Ametit ei saa kustutada: see on kontaktisikutel kasutusel."},
    {"FK_KLIENTK_OMVORM", ConstraintRefusal::InUse, "Omandivormi ei saa kustutada: see on klientidel kasutusel."},
    {"FK_KLIENTK_LINNVALD", ConstraintRefusal::InUse, "Linna-valda ei saa kustutada: see on klientidel kasutusel."},
    {"FK_KLIENTK_LINNVALD2", ConstraintRefusal::InUse, "Linna-valda ei saa kustutada: see on klientidel kasutusel."},
    {"PK_PYHAD", ConstraintRefusal::Duplicate, "Sellel kuupäeval on riigipüha juba olemas."},
    {"PK_KLIENTK", ConstraintRefusal::Duplicate, "Selle koodiga klient on juba olemas."},
    {"PK_AGENTK", ConstraintRefusal::Duplicate, "Selle koodiga agent on juba olemas."},
    {"PK_USERSK", ConstraintRefusal::Duplicate, "Selle koodiga kasutaja on juba olemas."},
    {"PK_KLIAGENT", ConstraintRefusal::Duplicate, "See agent on kliendil juba olemas."},
    {"PK_KL1KLI", ConstraintRefusal::Duplicate, "See klassifikaator on kliendil juba olemas."},
    {"PK_RIIK", ConstraintRefusal::Duplicate, "Selle koodiga riik on juba olemas."},
    {"PK_OMVORM", ConstraintRefusal::Duplicate, "Selline omandivorm on juba olemas."},
    {"PK_AGPPALK", ConstraintRefusal::Duplicate, "Agendil on selle kuu põhipalk juba olemas."},
    {"PK_MINMAXM", ConstraintRefusal::Duplicate, "Selle kuu tööplaani seadistus on juba olemas."},
};

// Maps the server's error codes to a kind of refusal, checked in this order; both the unique-key
// code and the duplicate-in-index code count as Duplicate. Any other code gives no kind, and the
// caller then keeps the server's own text.
std::optional<ConstraintRefusal> refusalOf(const fb::FbError &error)
{
    if (error.hasCode(fb::FbError::ForeignKeyReferencesPresent))
        return ConstraintRefusal::InUse;
    if (error.hasCode(fb::FbError::ForeignKeyTargetMissing))
        return ConstraintRefusal::TargetMissing;
    if (error.hasCode(fb::FbError::UniqueKey) || error.hasCode(fb::FbError::DuplicateInIndex))
        return ConstraintRefusal::Duplicate;
    return std::nullopt;
}

} // namespace

// The specific sentences are tried first; the table's caption is looked up only when none of them
// matches the pair of kind and name.
QString ConstraintRefusalText(ConstraintRefusal kind, const QString &constraint, const QString &table)
{
    for (const Sentence &s : Sentences)
        if (s.kind == kind && constraint == QLatin1String(s.constraint))
            return Translate(QString::fromUtf8(s.text));
    const QString caption = captionOf(table);
    // Every enumerator returns from its case, so the empty string at the end comes back only for a
    // value outside the enum.
    switch (kind) {
    case ConstraintRefusal::InUse:
        // The server names the constraint's own table: the one whose rows refer to this row.
        return caption.isEmpty()
                   ? Translate(QStringLiteral("Kirjet ei saa kustutada: see on kasutusel."))
                   : Translate(QStringLiteral("Kirjet ei saa kustutada: see on kasutusel (%1).")).arg(caption);
    case ConstraintRefusal::TargetMissing:
        return caption.isEmpty()
                   ? Translate(QStringLiteral("Kirjet ei saa salvestada: valitud seotud kirjet ei ole olemas."))
                   : Translate(QStringLiteral("Kirjet ei saa salvestada: valitud seotud kirjet ei ole olemas (%1)."))
                         .arg(caption);
    case ConstraintRefusal::Duplicate:
        return caption.isEmpty()
                   ? Translate(QStringLiteral("Kirjet ei saa salvestada: selline kirje on juba olemas."))
                   : Translate(QStringLiteral("Kirjet ei saa salvestada: selline kirje on juba olemas (%1)."))
                         .arg(caption);
    }
    return QString();
}

QString DatabaseErrorText(const fb::FbError &error)
{
    // A rule the server holds refuses with a named exception carrying the program's own message:
    // that message alone, as the program's own check would show it.
    if (error.hasCode(fb::FbError::UserException)) {
        // Expects the server's layout of a named exception: one line with the name (optionally led
        // by '-'), then a line with its message. For example, the lines "-E_NIVOO" and "-some
        // text" give Translate("some text").
        const QStringList lines = error.message().split(QLatin1Char('\n'));
        // Stops one line before the end, so the last line is never taken as a name that has no
        // message line after it.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            QString name = lines.at(i).trimmed();
            if (name.startsWith(QLatin1Char('-')))
                name.remove(0, 1);
            // Lines that do not name an E_ exception are skipped; if none does, the error falls
            // through to the checks below.
            if (!name.startsWith(QLatin1String("E_")))
                continue;
            QString text = lines.at(i + 1).trimmed();
            if (text.startsWith(QLatin1Char('-')))
                text.remove(0, 1);
            return Translate(text);
        }
    }
    // Text the connection's character set cannot hold is refused before it leaves the program.
    static const QRegularExpression unstorable(
        QStringLiteral("^The character '(.+)' \\(U\\+[0-9a-fA-F]+\\) cannot be stored in character set"));
    // The pattern is anchored at the start of the message and captures the refused character for
    // the sentence.
    if (const auto m = unstorable.match(error.message()); m.hasMatch())
        return Translate(QStringLiteral("Märki '%1' ei saa andmebaasi salvestada")).arg(m.captured(1));
    const std::optional<ConstraintRefusal> kind = refusalOf(error);
    // Errors that are not key or reference refusals keep the server's message unchanged.
    if (!kind)
        return error.message();
    // "violation of ... constraint "NAME" on table "TABLE"", or "... in unique index "NAME"".
    static const QRegularExpression constraint(QStringLiteral("(?:constraint|index) \"([^\"]+)\""));
    // If either pattern finds nothing, captured(1) is empty. A unique-index message has no "on
    // table" part, so it gets a caption only through a sentence written for that index name.
    static const QRegularExpression table(QStringLiteral("on table \"([^\"]+)\""));
    return ConstraintRefusalText(*kind, constraint.match(error.message()).captured(1),
                                 table.match(error.message()).captured(1));
}

// Only a database error that carries the user-exception code can qualify; every other exception
// returns false without touching caption.
bool IsServerRuleRefusal(const std::exception &error, QString *caption)
{
    const auto *fe = dynamic_cast<const fb::FbError *>(&error);
    if (!fe || !fe->hasCode(fb::FbError::UserException))
        return false;
    // The exceptions of the rights and the captions their messages stand under in the program.
    static const struct
    {
        // The exception name exactly as it appears on its own line in the message.
        const char *name;
        // The untranslated caption to report; it is translated only when a caption pointer is
        // given.
        const char *caption;
    } Rules[] = {
        {"E_NIVOO", ""},
        {"E_KASUTAJA", ""},
        {"E_OMA_KLIENT", "Kliendid"},
        {"E_KLIENDI_KUSTUTAMINE", "Kliendid"},
        {"E_PLAANI_AGENT", "Kliendid"},
        {"E_KINNITATUD_KONTAKT", "Toimunud kontaktid"},
        {"E_OMA_NIMEL", "Toimunud kontaktid"},
        {"E_KINNITATUD_KUSTUTAMINE", "Kontaktid"},
        {"E_OMAD_KONTAKTID", "Kontaktid"},
        {"E_OMAD_PAKKUMISED", "Masspakkumised"},
        {"E_KINNITATUD_PAKKUMINE", "Masspakkumised"},
        {"E_KYSIMUSEL_VASTUSED", "Küsimused"},
        {"E_VARIANDIL_VASTUSED", "Küsimused"},
        {"E_KYSITLUSEL_VASTUSED", "Küsitlused"},
        {"E_KYSITLUSE_KYSIMUSEL_VASTUSED", "Küsitlused"},
        {"E_KYSITLUSE_KLIENDIL_VASTUSED", "Küsitlused"},
    };
    const QString message = fe->message();
    // The outer loop runs over the table, not over the message. When a message names several
    // rules, the caption comes from the rule listed first here, whatever the order in the message.
    for (const auto &rule : Rules) {
        // Multiline, so ^ and $ bound each line: a whole line holding an optional '-', then E_ and
        // capitals or underscores, with trailing blanks allowed. It is static, so it is compiled
        // once even though it sits inside the loop.
        static const QRegularExpression nameLine(QStringLiteral("^-?(E_[A-Z_]+)\\s*$"),
                                                 QRegularExpression::MultilineOption);
        for (auto it = nameLine.globalMatch(message); it.hasNext();) {
            if (it.next().captured(1) == QLatin1String(rule.name)) {
                if (caption)
                    *caption = Translate(QString::fromUtf8(rule.caption));
                return true;
            }
        }
    }
    // A named exception that is not in the table is an ordinary error to the caller.
    return false;
}

// The order matters only between the two database types. Anything else falls back to what()
// decoded in the local 8-bit encoding.
QString ErrorText(const std::exception &error)
{
    if (const auto *fe = dynamic_cast<const fb::FbError *>(&error))
        return DatabaseErrorText(*fe);
    if (const auto *de = dynamic_cast<const DataError *>(&error))
        return de->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace data

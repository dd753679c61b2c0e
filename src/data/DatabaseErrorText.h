#pragma once

#include <exception>

#include <QString>

namespace fb {
class FbError;
}

namespace data {

// What the person at the screen is told of a database error: a refusal of a key or a reference says
// in Estonian what stands in the way; any other error keeps the server's text.
QString DatabaseErrorText(const fb::FbError &error);

// The kinds of refusal the keys and references of the database give.
enum class ConstraintRefusal {
    InUse,         // a row that other rows still refer to is deleted or its key changed
    TargetMissing, // a row refers to one that is not there
    Duplicate,     // a row has the key or unique value of another
};

// The sentence for a refusal of the constraint (as the server names it) on its table; a constraint
// without a sentence of its own is told by the kind of refusal and the table's caption.
QString ConstraintRefusalText(ConstraintRefusal kind, const QString &constraint, const QString &table);

// What the person at the screen is told of any error that reaches a window or the error hook.
QString ErrorText(const std::exception &error);

// Whether the error is a refusal by a rule the server holds (a named exception of the rights), and
// the caption the program's own check shows the same refusal under; empty for the main window's.
// Such a refusal is not an error: it is shown as the program's own, never logged.
bool IsServerRuleRefusal(const std::exception &error, QString *caption = nullptr);

} // namespace data

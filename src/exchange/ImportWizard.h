#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TEHTextFileImp;

// What the import wizard is given and gives back: the columns that can be filled, which column of
// the file fills each of them, and how records already in the database are recognised.
struct ImportWizardSettings
{
    enum class Check { Code, Name };

    QString caption;
    // The captions of the columns that can be filled, in the order they are offered.
    QStringList targets;
    // For each target, the zero-based column of the file that fills it; -1 for none. Columns are
    // matched by number: a file may have two columns of one name, or a column without a name.
    QList<int> mapping;
    Check check = Check::Name;
    bool warnIfExists = true;
    bool overwriteExisting = false;

    int sourceOf(int target) const { return target >= 0 && target < mapping.size() ? mapping[target] : -1; }
};

// Shows the import wizard: the file and its format, the columns' mapping and the existence check.
// The program shows the real dialog; tests answer for the person.
class ImportWizard
{
public:
    virtual ~ImportWizard() = default;
    // On OK the settings hold the person's choices, the reader has the chosen file and format, and
    // true is returned. Cancel leaves the settings as they came.
    virtual bool run(TEHTextFileImp &reader, ImportWizardSettings &settings) = 0;
};

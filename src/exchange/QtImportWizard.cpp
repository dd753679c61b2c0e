/*
 * Runs the wizard as a modal dialog over the active window; OK means accepted.
 */
#include "QtImportWizard.h"

#include <QApplication>

#include "TdlgTxtDataImpSetup.h"

bool QtImportWizard::run(TEHTextFileImp &reader, ImportWizardSettings &settings)
{
    TdlgTxtDataImpSetup dialog(reader, settings, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

#pragma once

#include "ImportWizard.h"

// The import wizard as the person sees it: the wizard dialog over the active window.
class QtImportWizard : public ImportWizard
{
public:
    bool run(TEHTextFileImp &reader, ImportWizardSettings &settings) override;
};

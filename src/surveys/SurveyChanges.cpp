/*
 * Gives every caller the same SurveyChanges object, created on first use.
 */
#include "SurveyChanges.h"

namespace surveys {

SurveyChanges &SurveyChanges::Instance()
{
    static SurveyChanges changes;
    return changes;
}

} // namespace surveys

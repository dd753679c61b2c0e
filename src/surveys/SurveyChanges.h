#pragma once

#include <QObject>

namespace surveys {

// Where the survey design tells the rest of the run that a survey's questions or client list
// changed, so that the interview's lists are read again whichever window made the change.
class SurveyChanges : public QObject
{
    Q_OBJECT

public:
    static SurveyChanges &Instance();

signals:
    void questionsChanged();
    void clientsChanged();
};

} // namespace surveys

#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "offers/MassMailList.h"

namespace offers {

class THSimpleMapi;

// Hands an offer to the user's mail program: one message per recipient, or up to a number of
// recipients at a time as blind copies. The lines of a batch count as sent only once the mail
// program has taken that batch.
class MapiMassSender
{
public:
    enum class ShowDialog { Never, FirstOnly, Always };
    struct Options
    {
        int batchSize = 100; // 1: one message each, with a To address
        ShowDialog showDialog = ShowDialog::Always;
        QString addressType;
        QString subject;
        QString body;
        QStringList attachments;
    };
    struct Result
    {
        QList<int> handed; // lines whose addresses the mail program took
        QString error;     // why the run stopped, empty when it did not
    };
    // `askContinue` is asked after each batch while the compose window is shown ("Kas jätkame ?");
    // `progress` hears (recipients handed, recipients in all) after each recipient.
    static Result Run(THSimpleMapi &mapi, const QList<MailRecipient> &recipients, const Options &options,
                      const std::function<bool()> &askContinue, const std::function<void(int, int)> &progress);
};

} // namespace offers

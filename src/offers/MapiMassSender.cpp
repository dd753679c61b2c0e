/*
 * Drives one hand-over run. The subject, body and attachments are set once on the mapi object.
 * Recipients are then added as To addresses when the batch size is below 2, or as blind copies
 * otherwise, and the message is sent whenever a batch fills.
 */
#include "MapiMassSender.h"

#include "offers/MapiError.h"
#include "offers/THSimpleMapi.h"

namespace offers {

MapiMassSender::Result MapiMassSender::Run(THSimpleMapi &mapi, const QList<MailRecipient> &recipients,
                                           const Options &options, const std::function<bool()> &askContinue,
                                           const std::function<void(int, int)> &progress)
{
    Result result;
    // A batch size of 0 or below acts as 1.
    const int batch = std::max(1, options.batchSize);
    const int total = static_cast<int>(recipients.size());
    bool show = options.showDialog != ShowDialog::Never;
    mapi.Reset();
    mapi.SetAddressType(options.addressType);
    mapi.SetSubject(options.subject);
    mapi.SetBody(options.body);
    for (const QString &path : options.attachments)
        mapi.AddAttachment(path);

    QList<int> pending;
    int handed = 0;
    // Lines move into result.handed only after Send returns, so a MapiError from Send leaves that
    // batch's lines out of the result.
    auto send = [&]() {
        mapi.SetShowDialog(show);
        mapi.Send();
        result.handed << pending;
        pending.clear();
        // Single messages drop their To recipient; batches drop only the blind copies.
        if (batch < 2)
            mapi.ClearRecipients();
        else
            mapi.ClearBlindCopies();
    };
    try {
        for (const MailRecipient &r : recipients) {
            // A full batch is sent only when the next recipient arrives, so the last batch goes
            // after the loop: 250 recipients in batches of 100 send 100, 100, then 50.
            if (pending.size() == batch) {
                send();
                if (show) {
                    // Declining returns the lines handed so far with an empty error; the question
                    // never follows the last batch.
                    if (askContinue && !askContinue())
                        return result;
                    if (options.showDialog == ShowDialog::FirstOnly)
                        show = false;
                }
            }
            if (batch < 2)
                mapi.AddRecipient(r.address, r.name);
            else
                mapi.AddBlindCopy(r.address, r.name);
            pending << r.lineId;
            ++handed;
            if (progress)
                progress(handed, total);
        }
        if (!pending.isEmpty())
            send();
    } catch (const MapiError &e) {
        result.error = e.message();
    }
    return result;
}

} // namespace offers

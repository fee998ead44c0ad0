#pragma once

#include "sms/sender_view.h"

// The SMS window's view of the sender in this process: what it last
// published, read as it is asked for.
class OwnSenderView : public SenderView {
    Q_OBJECT
public:
    // replies may be null: nothing a phone sent is shown.
    OwnSenderView(SmsSender& sender, PhoneReplies* replies, QObject* parent = nullptr);
    SenderPicture picture() const override;

private:
    SmsSender& m_sender;
    PhoneReplies* m_replies;
};

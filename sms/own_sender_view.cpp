#include "sms/own_sender_view.h"

#include "alarm/phone_replies.h"
#include "modem/sms_sender.h"

OwnSenderView::OwnSenderView(SmsSender& sender, PhoneReplies* replies, QObject* parent)
    : SenderView(parent), m_sender(sender), m_replies(replies)
{
    connect(&m_sender, &SmsSender::changed, this, &SenderView::changed);
    if (m_replies)
        connect(m_replies, &PhoneReplies::handled, this, &SenderView::changed);
}

SenderPicture OwnSenderView::picture() const { return SenderPicture::of(m_sender, m_replies); }

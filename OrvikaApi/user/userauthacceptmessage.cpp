/*
 * Implements the login answer: its id and name, copying, a short text form and the encoding of its
 * body. Every setter stores its value and clears mIsBufferReady, so the body is encoded again
 * before the next send. The body carries the outcome and session id as plain buffer values, then
 * the project version, the two rights words, the roles and the fault timeout as integers, then ten
 * QString settings through BodyCodec. writeParameters and readParameters must keep the same order.
 */
#include "userauthacceptmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

UserAuthAcceptMessage::UserAuthAcceptMessage()
{
    mMsgId = USER_AUTHACCEPT_MESSAGE;
    mName = "UserAuthAcceptMessage";
}

// Decodes the received frame's body into the fields as soon as the message is built.
UserAuthAcceptMessage::UserAuthAcceptMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = USER_AUTHACCEPT_MESSAGE;
    mName = "UserAuthAcceptMessage";
    readMessage();
}

// The base copy takes the frame; dublicate then copies the seventeen fields of this class.
UserAuthAcceptMessage::UserAuthAcceptMessage(const UserAuthAcceptMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

UserAuthAcceptMessage &UserAuthAcceptMessage::operator=(const UserAuthAcceptMessage &other)
{
    // Assigning a message to itself skips both copies.
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

UserAuthAcceptMessage::~UserAuthAcceptMessage() = default;

// A field added to the class must be added here too, or copies and assignments keep its default or
// old value.
void UserAuthAcceptMessage::dublicate(const UserAuthAcceptMessage &other)
{
    mAuthState = other.mAuthState;
    mSessionID = other.mSessionID;
    mProjectVersion = other.mProjectVersion;
    mRights = other.mRights;
    mRights2 = other.mRights2;
    mRoles = other.mRoles;
    m_clientCfaultBgColor = other.m_clientCfaultBgColor;
    m_clientCfaultTxtColor = other.m_clientCfaultTxtColor;
    m_clientCfaultTimeout = other.m_clientCfaultTimeout;
    m_clientAccDenBgColor = other.m_clientAccDenBgColor;
    m_clientAccDenTxtColor = other.m_clientAccDenTxtColor;
    m_clientAlarmsIcon = other.m_clientAlarmsIcon;
    m_clientReportsIcon = other.m_clientReportsIcon;
    m_clientWebviewIcon = other.m_clientWebviewIcon;
    m_clientAlarmsText = other.m_clientAlarmsText;
    m_clientReportsText = other.m_clientReportsText;
    m_clientWebviewText = other.m_clientWebviewText;
}

// Only the outcome and session id appear; the rights, roles, version and display settings are left
// out of the text.
std::string UserAuthAcceptMessage::toString() const
{
    return "AuthState: " + std::string(mAuthState ? "1" : "0") + ", SessionID: " + mSessionID;
}

void UserAuthAcceptMessage::setAuthState(bool value)
{
    mAuthState = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setSessionID(const std::string &value)
{
    mSessionID = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setProjectVersion(quint64 value)
{
    mProjectVersion = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setRights(qint64 value)
{
    mRights = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setRights2(qint64 value)
{
    mRights2 = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setRoles(int value)
{
    mRoles = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientCfaultBgColor(const QString &value)
{
    m_clientCfaultBgColor = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientCfaultTxtColor(const QString &value)
{
    m_clientCfaultTxtColor = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientCfaultTimeout(int value)
{
    m_clientCfaultTimeout = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientAccDenBgColor(const QString &value)
{
    m_clientAccDenBgColor = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientAccDenTxtColor(const QString &value)
{
    m_clientAccDenTxtColor = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientAlarmsIcon(const QString &value)
{
    m_clientAlarmsIcon = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientReportsIcon(const QString &value)
{
    m_clientReportsIcon = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientWebviewIcon(const QString &value)
{
    m_clientWebviewIcon = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientAlarmsText(const QString &value)
{
    m_clientAlarmsText = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientReportsText(const QString &value)
{
    m_clientReportsText = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::setClientWebviewText(const QString &value)
{
    m_clientWebviewText = value;
    mIsBufferReady = false;
}

void UserAuthAcceptMessage::writeParameters()
{
    mBuffer->writeBoolean(mAuthState);
    mBuffer->writeString(mSessionID);
    // The unsigned version travels as a signed 64-bit value and is cast back on reading, so the
    // same 64 bits come back as the same unsigned value.
    mBuffer->writeLong(qint64(mProjectVersion));
    mBuffer->writeLong(mRights);
    mBuffer->writeLong(mRights2);
    mBuffer->writeInt(mRoles);
    // the timeout travels before all ten strings
    mBuffer->writeInt(m_clientCfaultTimeout);
    // The ten QStrings go through BodyCodec, not the buffer's std::string writer; the reader must
    // use BodyCodec::readString for the same fields in the same order.
    BodyCodec::writeString(*mBuffer, m_clientCfaultBgColor);
    BodyCodec::writeString(*mBuffer, m_clientCfaultTxtColor);
    BodyCodec::writeString(*mBuffer, m_clientAccDenBgColor);
    BodyCodec::writeString(*mBuffer, m_clientAccDenTxtColor);
    BodyCodec::writeString(*mBuffer, m_clientAlarmsIcon);
    BodyCodec::writeString(*mBuffer, m_clientReportsIcon);
    BodyCodec::writeString(*mBuffer, m_clientWebviewIcon);
    BodyCodec::writeString(*mBuffer, m_clientAlarmsText);
    BodyCodec::writeString(*mBuffer, m_clientReportsText);
    BodyCodec::writeString(*mBuffer, m_clientWebviewText);
}

void UserAuthAcceptMessage::readParameters()
{
    // Reads in exactly the write order: the timeout comes right after the roles, ahead of the
    // colours.
    mAuthState = mBuffer->readBoolean();
    mBuffer->readString(mSessionID);
    mProjectVersion = quint64(mBuffer->readLong());
    mRights = mBuffer->readLong();
    mRights2 = mBuffer->readLong();
    mRoles = mBuffer->readInt();
    m_clientCfaultTimeout = mBuffer->readInt();
    m_clientCfaultBgColor = BodyCodec::readString(*mBuffer);
    m_clientCfaultTxtColor = BodyCodec::readString(*mBuffer);
    m_clientAccDenBgColor = BodyCodec::readString(*mBuffer);
    m_clientAccDenTxtColor = BodyCodec::readString(*mBuffer);
    m_clientAlarmsIcon = BodyCodec::readString(*mBuffer);
    m_clientReportsIcon = BodyCodec::readString(*mBuffer);
    m_clientWebviewIcon = BodyCodec::readString(*mBuffer);
    m_clientAlarmsText = BodyCodec::readString(*mBuffer);
    m_clientReportsText = BodyCodec::readString(*mBuffer);
    m_clientWebviewText = BodyCodec::readString(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo

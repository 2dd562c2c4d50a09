/*
 * Declares the login answer with a getter and a setter per field. The session id is a std::string,
 * while the ten display settings are QStrings, which the body encodes through a separate codec.
 * The fault timeout is the only non-string display setting. Copy construction and assignment are
 * written out, and both go through one private copy routine.
 */
#ifndef KAVO_MRTI_USER_USERAUTHACCEPTMESSAGE_H
#define KAVO_MRTI_USER_USERAUTHACCEPTMESSAGE_H

#include "msg/message.h"
#include <QString>
#include <string>

namespace kavo {
namespace mRti {
namespace user {

// Id 18: the server's answer to a login: the outcome, the user's rights and
// roles, the project version and the display settings of the station.
class UserAuthAcceptMessage : public msg::Message
{
public:
    UserAuthAcceptMessage();
    explicit UserAuthAcceptMessage(const msg::Message &message);
    // Copying is written out so that it goes through dublicate, which copies each field after the
    // base part.
    UserAuthAcceptMessage(const UserAuthAcceptMessage &other);
    UserAuthAcceptMessage &operator=(const UserAuthAcceptMessage &other);
    ~UserAuthAcceptMessage() override;

    std::string toString() const override;

    bool getAuthState() const { return mAuthState; }
    void setAuthState(bool value);
    const std::string &getSessionID() const { return mSessionID; }
    void setSessionID(const std::string &value);
    // Unsigned here, but it travels as a signed 64-bit value.
    quint64 getProjectVersion() const { return mProjectVersion; }
    void setProjectVersion(quint64 value);
    // The rights are held as two separate 64-bit words, each with its own getter and setter.
    qint64 getRights() const { return mRights; }
    void setRights(qint64 value);
    qint64 getRights2() const { return mRights2; }
    void setRights2(qint64 value);
    int getRoles() const { return mRoles; }
    void setRoles(int value);
    // The string getters return references to the members, which stay valid only while the message
    // exists and the field is not set again.
    const QString &getClientCfaultBgColor() const { return m_clientCfaultBgColor; }
    void setClientCfaultBgColor(const QString &value);
    const QString &getClientCfaultTxtColor() const { return m_clientCfaultTxtColor; }
    void setClientCfaultTxtColor(const QString &value);
    int getClientCfaultTimeout() const { return m_clientCfaultTimeout; }
    void setClientCfaultTimeout(int value);
    const QString &getClientAccDenBgColor() const { return m_clientAccDenBgColor; }
    void setClientAccDenBgColor(const QString &value);
    const QString &getClientAccDenTxtColor() const { return m_clientAccDenTxtColor; }
    void setClientAccDenTxtColor(const QString &value);
    const QString &getClientAlarmsIcon() const { return m_clientAlarmsIcon; }
    void setClientAlarmsIcon(const QString &value);
    const QString &getClientReportsIcon() const { return m_clientReportsIcon; }
    void setClientReportsIcon(const QString &value);
    const QString &getClientWebviewIcon() const { return m_clientWebviewIcon; }
    void setClientWebviewIcon(const QString &value);
    const QString &getClientAlarmsText() const { return m_clientAlarmsText; }
    void setClientAlarmsText(const QString &value);
    const QString &getClientReportsText() const { return m_clientReportsText; }
    void setClientReportsText(const QString &value);
    const QString &getClientWebviewText() const { return m_clientWebviewText; }
    void setClientWebviewText(const QString &value);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    // Copies every field below; copy construction and assignment both use it.
    void dublicate(const UserAuthAcceptMessage &other);

    // These defaults are what a default-constructed message sends: an auth state of false, an
    // empty session id and zero numbers.
    bool mAuthState = false;
    std::string mSessionID;
    quint64 mProjectVersion = 0;
    qint64 mRights = 0;
    qint64 mRights2 = 0;
    int mRoles = 0;
    QString m_clientCfaultBgColor;
    QString m_clientCfaultTxtColor;
    // It is declared among the strings but encoded before all ten of them.
    int m_clientCfaultTimeout = 0;
    QString m_clientAccDenBgColor;
    QString m_clientAccDenTxtColor;
    QString m_clientAlarmsIcon;
    QString m_clientReportsIcon;
    QString m_clientWebviewIcon;
    QString m_clientAlarmsText;
    QString m_clientReportsText;
    QString m_clientWebviewText;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif

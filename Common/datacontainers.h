#ifndef DATACONTAINERS_H
#define DATACONTAINERS_H

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Special role bits of UserData_t::specialRoles.
enum UserSpecialRole : int {
    USER_ROLE_REPORTS = 1,
    USER_ROLE_ADMIN = 2,
    USER_ROLE_GUEST = 4 // a guest never writes tags
};

// One user. Numbers start at 0: the record crosses threads in queued signals.
struct UserData_t
{
    int user_id = 0;
    int privilegelevel = 0;
    bool active = false;
    QString firstname;
    QString lastname;
    QString username;
    QString password; // SHA-1 digest as 40 hex digits; never logged
    QString phonenumber;
    QString email;
    qint64 create_date = 0; // seconds since the epoch
    qint64 rights = 0;
    qint64 rights2 = 0;
    qint64 groups = 0;  // group g (1..64) is bit g-1
    qint64 groups2 = 0; // group g (65..128) is bit g-65
    int project = 0;
    bool mailNotifications = false;
    qint32 specialRoles = 0;
};

// One user group and the rights it gives its members.
struct GroupInfo
{
    int id = 0;
    QString groupname;
    qint64 rights = 0;
    qint64 rights2 = 0;
};

// One access right.
struct RightInfo
{
    int id = 0;
    QString rightname;
};

Q_DECLARE_METATYPE(UserData_t)

#endif

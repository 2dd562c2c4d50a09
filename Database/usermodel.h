#ifndef USERMODEL_H
#define USERMODEL_H

#include <QObject>
#include <QStandardItemModel>
#include <QVariant>

#include "definitions.h"

// One row per user, every cell a display text. The password digest never shows:
// its cell displays a mask and keeps the digest in Qt::UserRole for the user manager.
class UserModel : public QObject
{
    Q_OBJECT
public:
    explicit UserModel(QObject *parent = nullptr);
    ~UserModel() override;

    static QString passwordMask() { return QStringLiteral("********"); }

    void addUser(UserData_t ud);
    void removeUser(int userId);
    void updateUserData(int userId, int column, QVariant value);
    QStandardItem *getUserModelItem(int userId, int column) const;
    void clearr();
    void clearUsers();
    QStandardItemModel *getUserModel() const { return userModel; }

private:
    QStandardItemModel *userModel;
};

#endif

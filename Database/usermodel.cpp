/*
 * Keeps users as rows of a QStandardItemModel with thirteen text columns, id first and active flag
 * last. addUser appends a row; removeUser and updateUserData find their row through
 * getUserModelItem, which scans the id column. Password cells show a mask and keep the digest in
 * Qt::UserRole, both when a row is added and when the cell is updated.
 */
#include "usermodel.h"

#include <QBrush>
#include <QColor>

namespace {

// Must equal the number of items addUser builds for each row.
const int kUserColumns = 13;

QStandardItem *readOnly(QStandardItem *item)
{
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// An empty digest shows an empty cell rather than the mask, so the mask appears only where a
// digest is stored.
void setPasswordCell(QStandardItem *item, const QString &digest)
{
    item->setData(digest.isEmpty() ? QString() : UserModel::passwordMask(), Qt::DisplayRole);
    item->setData(digest, Qt::UserRole);
}

} // namespace

UserModel::UserModel(QObject *parent)
    : QObject(parent)
    , userModel(new QStandardItemModel(0, kUserColumns))
{
}

UserModel::~UserModel()
{
    delete userModel;
}

void UserModel::addUser(UserData_t ud)
{
    const int row = userModel->rowCount();
    auto *password = new QStandardItem;
    setPasswordCell(password, ud.password);
    // a typed-in text would be stored unhashed: passwords change through the password dialog
    readOnly(password);

    auto *active = new QStandardItem(ud.active ? QStringLiteral("1") : QStringLiteral("0"));
    active->setBackground(QBrush(QColor(ud.active ? QStringLiteral("#c6fbc6") : QStringLiteral("#d3d3d3"))));

    const QList<QStandardItem *> items = {
        readOnly(new QStandardItem(QString::number(ud.user_id))),
        readOnly(new QStandardItem(ud.username)),
        new QStandardItem(ud.firstname),
        new QStandardItem(ud.lastname),
        password,
        new QStandardItem(ud.phonenumber),
        new QStandardItem(ud.email),
        new QStandardItem(QString::number(ud.rights)),
        new QStandardItem(QString::number(ud.rights2)),
        new QStandardItem(QString::number(ud.groups)),
        new QStandardItem(QString::number(ud.groups2)),
        new QStandardItem(QString::number(ud.specialRoles)),
        active,
    };
    // clear() also drops the columns, so after clearUsers the next addUser sets all thirteen back
    // before placing its items.
    if (userModel->columnCount() < kUserColumns)
        userModel->setColumnCount(kUserColumns);
    for (int c = 0; c < items.size(); ++c)
        userModel->setItem(row, c, items.at(c));
}

void UserModel::removeUser(int userId)
{
    // Removes only the first row whose id matches; an unknown id changes nothing.
    if (QStandardItem *item = getUserModelItem(userId, UserIndex_Id))
        userModel->removeRow(item->row());
}

void UserModel::updateUserData(int userId, int column, QVariant value)
{
    QStandardItem *item = getUserModelItem(userId, column);
    if (!item)
        return; // no such user (or column): nothing to change
    if (column == UserIndex_Password)
        setPasswordCell(item, value.toString());
    else
        item->setData(value, Qt::DisplayRole);
}

QStandardItem *UserModel::getUserModelItem(int userId, int column) const
{
    const int rows = userModel->rowCount();
    // Scans in row order and returns the first row whose id text parses to userId; a column
    // outside the row gives a null item.
    for (int r = 0; r < rows; ++r) {
        const QStandardItem *idItem = userModel->item(r, UserIndex_Id);
        if (idItem && idItem->text().toInt() == userId)
            return userModel->item(r, column);
    }
    return nullptr;
}

void UserModel::clearr()
{
    clearUsers();
}

void UserModel::clearUsers()
{
    userModel->clear();
}

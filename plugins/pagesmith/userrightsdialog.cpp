/*
 * Builds the access rights picker: a tree with one row per right id from 1 to
 * RightsCheck::MaxRightId, each row with a check box stored in m_checks at index id - 1. A row of
 * Invert, All and None links above the tree changes every box at once. updateRights and
 * updateRights2 set the boxes of ids 1 to 64 or 65 to 128 through RightsCheck. rights and rights2
 * rebuild a mask from the checked boxes of the same half. Boxes are named only when the project
 * database lists at least MaxRightId names.
 */
#include "userrightsdialog.h"

#include "projectdatabase.h"
#include "rightscheck.h"
#include "zentriplexproject.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTreeWidget>

namespace {
// Loading a text mask: anything but a decimal 64-bit number reads as no rights.
qint64 maskFromText(const QString &text)
{
    // toLongLong fails on letters or an out-of-range number, so "abc" and "99999999999999999999"
    // both give 0, while " 42 " trims to 42.
    bool ok = false;
    const qint64 mask = text.trimmed().toLongLong(&ok);
    return ok ? mask : 0;
}

QFrame *separatorLine(const QString &name, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

UserRightsDialog::UserRightsDialog(ProjectDeck::ZentriplexProject *project, QWidget *parent)
    : QDialog(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("UserRightsDialog"));
    resize(316, 532);
    setWindowTitle(tr("Access Rights Selection"));
    auto *grid = new QGridLayout(this);

    auto *links = new QWidget(this);
    links->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(links);
    // Only the top and bottom margins are zeroed, so the link row sits tight against the tree; the
    // style's side margins stay.
    const QMargins m = row->contentsMargins();
    row->setContentsMargins(m.left(), 0, m.right(), 0);
    QLabel *invert = makeLink(QStringLiteral("label_invert"), tr("Invert"));
    QLabel *all = makeLink(QStringLiteral("label_all"), tr("All"));
    QLabel *none = makeLink(QStringLiteral("label_none"), tr("None"));
    connect(invert, &QLabel::linkActivated, this, &UserRightsDialog::on_label_invert_linkActivated);
    connect(all, &QLabel::linkActivated, this, &UserRightsDialog::on_label_all_linkActivated);
    connect(none, &QLabel::linkActivated, this, &UserRightsDialog::on_label_none_linkActivated);
    row->addWidget(invert);
    row->addWidget(separatorLine(QStringLiteral("line_2"), links));
    row->addWidget(all);
    row->addWidget(separatorLine(QStringLiteral("line"), links));
    row->addWidget(none);
    grid->addWidget(links, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeWidget_rights"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Id"), tr("Access Right")});
    m_tree->setRootIsDecorated(false);
    grid->addWidget(m_tree, 1, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The database is fetched once here. initChecks must run before initRightsNames, because the
    // names are set on the boxes that initChecks creates.
    if (m_project)
        m_database = m_project->projectDatabase();
    initChecks();
    initRightsNames();
}

QLabel *UserRightsDialog::makeLink(const QString &name, const QString &text)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    // With external opening off, a click only emits linkActivated, which the constructor wires to
    // the matching slot; the href itself is never followed. The text is HTML-escaped, so a
    // translation containing & or < shows literally.
    label->setOpenExternalLinks(false);
    label->setText(QStringLiteral("<a href=\"#browse_output\"><span style=\" text-decoration: underline; color:#0000ff;\">%1</span></a>")
                       .arg(text.toHtmlEscaped()));
    return label;
}

void UserRightsDialog::initChecks()
{
    // The box for an id goes to m_checks[id - 1], and rightBox, loadMask and buildMask all index
    // by that rule. Column 0 shows the id and column 1 holds the box.
    for (int id = 1; id <= RightsCheck::MaxRightId; ++id) {
        auto *item = new QTreeWidgetItem(m_tree, QStringList(QString::number(id)));
        auto *box = new QCheckBox(m_tree);
        m_tree->setItemWidget(item, 1, box);
        m_checks.append(box);
    }
}

void UserRightsDialog::initRightsNames()
{
    if (!m_database)
        return;
    const QList<QString> names = m_database->rightsList();
    // A partial list cannot be matched to ids, so it names nothing.
    if (names.size() < RightsCheck::MaxRightId)
        return;
    // Name i goes to right i + 1; names past MaxRightId are ignored.
    for (int i = 0; i < RightsCheck::MaxRightId; ++i)
        m_checks.at(i)->setText(names.at(i));
}

QCheckBox *UserRightsDialog::rightBox(int id) const
{
    return id >= 1 && id <= m_checks.size() ? m_checks.at(id - 1) : nullptr;
}

void UserRightsDialog::loadMask(int offset, qint64 mask)
{
    // The mask goes into the word for its half (offset 64 gives words[1]) and the other word stays
    // 0, so RightsCheck::hasRight reads the caller's bits only for ids of this half. This needs
    // offset 0 or 64 and at least offset + 64 boxes.
    qint64 words[2] = {0, 0};
    words[offset / 64] = mask;
    for (int id = offset + 1; id <= offset + 64; ++id)
        m_checks.at(id - 1)->setChecked(RightsCheck::hasRight(id, words[0], words[1]));
}

qint64 UserRightsDialog::buildMask(int offset) const
{
    qint64 words[2] = {0, 0};
    for (int id = offset + 1; id <= offset + 64; ++id) {
        if (m_checks.at(id - 1)->isChecked())
            RightsCheck::setRight(id, words[0], words[1]);
    }
    // Only the word for this half is returned; for example, offset 64 returns words[1], built from
    // boxes 65 to 128.
    return words[offset / 64];
}

void UserRightsDialog::updateRights(qint64 mask)
{
    loadMask(0, mask);
}

void UserRightsDialog::updateRights(const QString &text)
{
    loadMask(0, maskFromText(text));
}

void UserRightsDialog::updateRights2(qint64 mask)
{
    loadMask(64, mask);
}

void UserRightsDialog::updateRights2(const QString &text)
{
    loadMask(64, maskFromText(text));
}

qint64 UserRightsDialog::rights() const
{
    return buildMask(0);
}

qint64 UserRightsDialog::rights2() const
{
    return buildMask(64);
}

void UserRightsDialog::on_label_invert_linkActivated(const QString &)
{
    for (QCheckBox *box : qAsConst(m_checks))
        box->setChecked(!box->isChecked());
}

void UserRightsDialog::on_label_all_linkActivated(const QString &)
{
    for (QCheckBox *box : qAsConst(m_checks))
        box->setChecked(true);
}

void UserRightsDialog::on_label_none_linkActivated(const QString &)
{
    for (QCheckBox *box : qAsConst(m_checks))
        box->setChecked(false);
}

/*
 * Runs the mode bar and the stack of mode widgets: each added mode gets a stack page and a
 * checkable button whose button-group id is its index in m_modes. A click goes through
 * activateMode, which is static and acts on the latest-constructed manager. It switches the page
 * and the button, then emits currentModeChanged.
 */
#include "modemanager.h"

#include <QButtonGroup>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Core {

namespace {
ModeManager *s_instance = nullptr;
} // namespace

ModeManager::ModeManager(QObject *parent)
    : QObject(parent)
    , m_stack(new QStackedWidget)
    , m_bar(new QWidget)
    , m_buttons(new QButtonGroup(this))
{
    s_instance = this;
    m_bar->setObjectName(QStringLiteral("ModeBar"));
    auto *layout = new QVBoxLayout(m_bar);
    layout->setContentsMargins(2, 2, 2, 2);
    // The stretch starts alone; addMode inserts each button at its mode index, so the buttons stay
    // above it in the order they were added.
    layout->addStretch();
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this,
            [this](int index) { activateMode(m_modes.value(index).id); });
}

ModeManager::~ModeManager()
{
    // A newer manager may have taken the slot; it is cleared only if it still holds this one.
    if (s_instance == this)
        s_instance = nullptr;
}

ModeManager *ModeManager::instance()
{
    return s_instance;
}

Id ModeManager::currentMode()
{
    return s_instance ? s_instance->m_current : Id();
}

void ModeManager::addMode(Id id, Id type, const QString &title, QWidget *widget)
{
    const int index = m_modes.size();
    m_modes.append({id, type, widget});
    m_stack->addWidget(widget);
    auto *button = new QToolButton(m_bar);
    button->setObjectName(QStringLiteral("mode_") + id.toString());
    button->setText(title);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(64, 48);
    m_buttons->addButton(button, index);
    static_cast<QVBoxLayout *>(m_bar->layout())->insertWidget(index, button);
    // The first mode added becomes current.
    if (!m_current.isValid())
        activateMode(id);
}

void ModeManager::activateMode(Id id)
{
    ModeManager *mm = s_instance;
    // Re-activating the current mode or asking for an unknown id changes nothing and emits no
    // signal.
    if (!mm || id == mm->m_current)
        return;
    for (int i = 0; i < mm->m_modes.size(); ++i) {
        if (mm->m_modes.at(i).id != id)
            continue;
        const Id old = mm->m_current;
        mm->m_current = id;
        mm->m_stack->setCurrentWidget(mm->m_modes.at(i).widget);
        if (QAbstractButton *b = mm->m_buttons->button(i))
            b->setChecked(true);
        emit mm->currentModeChanged(id, old);
        return;
    }
}

void ModeManager::activateModeType(Id type)
{
    for (const Mode &m : qAsConst(m_modes)) {
        if (m.type == type) {
            activateMode(m.id);
            return;
        }
    }
}

QList<Id> ModeManager::modes() const
{
    QList<Id> ids;
    for (const Mode &m : m_modes)
        ids.append(m.id);
    return ids;
}

} // namespace Core

/*
 * Declares the entries of the New File dialog. Each entry stores what the dialog shows (name,
 * description, categories, icon, image) and what describes it (kind, required features, flags).
 * Subclasses implement runWizard to create the files.
 */
#ifndef CORE_IWIZARD_H
#define CORE_IWIZARD_H

#include <QIcon>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include "id.h"

class QWidget;

namespace Core {

// An entry of the host's New File dialog, found in the object pool.
class IWizard : public QObject
{
    Q_OBJECT
public:
    // The kinds have distinct bit values, but a wizard holds a single kind, not a combination.
    enum WizardKind { FileWizard = 0x01, ClassWizard = 0x02, ProjectWizard = 0x04 };
    // Options that can be combined and are kept in flags().
    enum WizardFlag { PlatformIndependent = 0x01, ForceCapitalLetterForFileName = 0x02 };
    Q_DECLARE_FLAGS(WizardFlags, WizardFlag)

    explicit IWizard(QObject *parent = nullptr);

    // The host's New File command passes its initial folder, an invalid platform id and no
    // variables.
    virtual void runWizard(const QString &path, QWidget *parent, Id platform, const QVariantMap &variables) = 0;

    WizardKind kind() const { return m_kind; }
    void setWizardKind(WizardKind kind) { m_kind = kind; }
    Id id() const { return m_id; }
    void setId(Id id) { m_id = id; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    QString description() const { return m_description; }
    void setDescription(const QString &text) { m_description = text; }
    QString category() const { return m_category; }
    void setCategory(const QString &category) { m_category = category; }
    QString displayCategory() const { return m_displayCategory; }
    void setDisplayCategory(const QString &name) { m_displayCategory = name; }
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon) { m_icon = icon; }
    QString descriptionImage() const { return m_descriptionImage; }
    void setDescriptionImage(const QString &path) { m_descriptionImage = path; }
    // The set hashes each feature through Id's number, so features compare by their interned
    // number.
    QSet<Id> requiredFeatures() const { return m_requiredFeatures; }
    void setRequiredFeatures(const QSet<Id> &features) { m_requiredFeatures = features; }
    WizardFlags flags() const { return m_flags; }
    void setFlags(WizardFlags flags) { m_flags = flags; }

private:
    // A new wizard is a file wizard until setWizardKind changes it.
    WizardKind m_kind = FileWizard;
    Id m_id;
    QString m_displayName;
    QString m_description;
    QString m_category;
    QString m_displayCategory;
    QIcon m_icon;
    QString m_descriptionImage;
    QSet<Id> m_requiredFeatures;
    WizardFlags m_flags;
};

} // namespace Core

// Lets WizardFlag values be or-ed into WizardFlags outside the class.
Q_DECLARE_OPERATORS_FOR_FLAGS(Core::IWizard::WizardFlags)

#endif

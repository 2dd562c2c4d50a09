/*
 * Bundles the values a wizard dialog is built from: a default path, a platform id, extra wizard
 * pages and a map of further values. All of them are fixed at construction and returned by value
 * from read-only accessors.
 */
#ifndef CORE_WIZARDDIALOGPARAMETERS_H
#define CORE_WIZARDDIALOGPARAMETERS_H

#include <QList>
#include <QString>
#include <QVariantMap>

#include "id.h"

class QWizardPage;

namespace Core {

// What the host hands a wizard when it makes the dialog.
class WizardDialogParameters
{
public:
    // extraValues defaults to an empty map, so callers with nothing extra pass three arguments.
    WizardDialogParameters(const QString &defaultPath, Id platform, const QList<QWizardPage *> &extensionPages,
                           const QVariantMap &extraValues = QVariantMap())
        : m_defaultPath(defaultPath)
        , m_platform(platform)
        , m_extensionPages(extensionPages)
        , m_extraValues(extraValues)
    {
    }

    QString defaultPath() const { return m_defaultPath; }
    Id selectedPlatform() const { return m_platform; }
    QList<QWizardPage *> extensionPages() const { return m_extensionPages; }
    QVariantMap extraValues() const { return m_extraValues; }

private:
    QString m_defaultPath;
    Id m_platform;
    QList<QWizardPage *> m_extensionPages;
    QVariantMap m_extraValues;
};

} // namespace Core

#endif

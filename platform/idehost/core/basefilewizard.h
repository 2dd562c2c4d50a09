#ifndef CORE_BASEFILEWIZARD_H
#define CORE_BASEFILEWIZARD_H

#include <functional>

#include "generatedfile.h"
#include "iwizard.h"
#include "wizarddialogparameters.h"

class QWizard;
class QWizardPage;

namespace Core {

// A wizard that makes files: the host shows createWizardDialog(), and on
// Finish takes generateFiles(), writes them and opens those marked so.
class BaseFileWizard : public IWizard
{
    Q_OBJECT
public:
    using DialogRunner = std::function<int(QWizard *)>;

    explicit BaseFileWizard(QObject *parent = nullptr);

    void runWizard(const QString &path, QWidget *parent, Id platform, const QVariantMap &variables) override;
    virtual QList<QWizardPage *> extensions() const { return {}; }
    virtual QWizard *createWizardDialog(QWidget *parent, const WizardDialogParameters &params) const = 0;
    virtual GeneratedFiles generateFiles(const QWizard *wizard, QString *errorMessage) const = 0;
    virtual bool writeFiles(const GeneratedFiles &files, QString *errorMessage);
    virtual bool postGenerateFiles(const QWizard *wizard, const GeneratedFiles &files, QString *errorMessage);

    // How the dialog is run (QDialog::exec by default); tests answer it.
    static void setDialogRunner(DialogRunner runner);

signals:
    void filesGenerated(const Core::GeneratedFiles &files);
};

} // namespace Core

#endif

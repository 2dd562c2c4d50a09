/*
 * Declares the new-page wizard. ScadaWizard makes the dialog and the generated file,
 * ScadaWizardDialog is the page with the name and path fields, and ScadaWizardParameters carries
 * those fields' values from the page to the file generation.
 */
#ifndef SCADAWIZARD_H
#define SCADAWIZARD_H

#include "core/basefilewizard.h"

#include <QWizardPage>

namespace Utils {
class FileNameValidatingLineEdit;
class PathChooser;
} // namespace Utils

struct ScadaWizardParameters
{
    QString folder;
    QString fileName;
    QList<QVariant> extra;
};

// The one page of the new-page wizard: file name and folder.
class ScadaWizardDialog : public QWizardPage
{
    Q_OBJECT
public:
    explicit ScadaWizardDialog(QWidget *parent = nullptr);

    // The wizard's Next and Finish follow this flag, which slotValidChanged keeps equal to both
    // fields being valid.
    bool isComplete() const override { return m_complete; }
    void readPath();
    ScadaWizardParameters parameters() const;
    Utils::FileNameValidatingLineEdit *nameLineEdit() const { return m_name; }
    Utils::PathChooser *pathChooser() const { return m_path; }

    static int newScaNo;

signals:
    void activated();

public slots:
    void slotValidChanged();
    void slotActivated();

private:
    Utils::FileNameValidatingLineEdit *m_name;
    Utils::PathChooser *m_path;
    // Starts true, but the constructor syncs it with the fields at once.
    bool m_complete = true;
    QString m_startFolder;
};

// Makes an empty page file from the host's new-file dialog.
class ScadaWizard : public Core::BaseFileWizard
{
    Q_OBJECT
public:
    ScadaWizard();

    QWizard *createWizardDialog(QWidget *parent, const Core::WizardDialogParameters &params) const override;
    Core::GeneratedFiles generateFiles(const QWizard *wizard, QString *errorMessage) const override;
    static QString createContent(const ScadaWizardParameters *parameters);
};

#endif

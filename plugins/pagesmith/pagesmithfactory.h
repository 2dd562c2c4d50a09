/*
 * Declares the factory the host uses to create and open page editors. Its updateSideBars slot
 * follows the current editor.
 */
#ifndef PAGESMITHFACTORY_H
#define PAGESMITHFACTORY_H

#include "core/ieditorfactory.h"

namespace Core {
class IEditor;
}

class PageSmithFactoryPrivate;

// The host's factory for page editors.
class PageSmithFactory : public Core::IEditorFactory
{
    Q_OBJECT
public:
    explicit PageSmithFactory(QObject *parent);
    ~PageSmithFactory() override;

    Core::IDocument *open(const QString &fileName) override;
    Core::IEditor *createEditor() override;

public slots:
    void updateSideBars(Core::IEditor *editor);

private:
    PageSmithFactoryPrivate *d;
};

#endif

/*
 * Declares the host-side editor for one page, built around a PageSmithWidget, with the rest of its
 * state behind a private pointer. It keeps no view state: saveState gives an empty array and
 * restoreState refuses any input. It has no toolbar. emitChanged lets other code raise changed(),
 * and slotTitleChanged routes a new title into setDisplayName.
 */
#ifndef PAGESMITH_H
#define PAGESMITH_H

#include "core/ieditor.h"

class PageSmithWidget;
class ScadaFile;
class PageSmithPrivate;

// One open page editor as the host sees it; owns the page document.
class PageSmith : public Core::IEditor
{
    Q_OBJECT
public:
    explicit PageSmith(PageSmithWidget *widget);
    ~PageSmith() override;

    Core::Context context() const override;
    QWidget *widget() const override;
    bool open(QString *errorString, const QString &fileName, const QString &realFileName) override;
    Core::IDocument *document() override;
    bool isTemporary() const override { return false; }
    QByteArray saveState() const override { return QByteArray(); }
    bool restoreState(const QByteArray &) override { return false; }
    QWidget *toolBar() override { return nullptr; }
    Core::Id preferredModeType() const override;

    QString displayName() const;
    void setDisplayName(const QString &title);
    void emitChanged() { emit changed(); }
    PageSmithWidget *pageWidget() const;
    ScadaFile *scadaFile() const;

signals:
    void changed();

public slots:
    void slotTitleChanged(const QString &title) { setDisplayName(title); }

private:
    PageSmithPrivate *d;
};

#endif

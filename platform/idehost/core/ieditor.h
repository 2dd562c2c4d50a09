#ifndef CORE_IEDITOR_H
#define CORE_IEDITOR_H

#include "icontext.h"

namespace Core {

class IDocument;

// One open editor as the host sees it: its widget, context and document.
class IEditor : public IContext
{
    Q_OBJECT
public:
    explicit IEditor(QObject *parent = nullptr);

    virtual bool open(QString *errorString, const QString &fileName, const QString &realFileName) = 0;
    virtual IDocument *document() = 0;
    virtual bool isTemporary() const = 0;
    virtual IEditor *duplicate() { return nullptr; }

    virtual QByteArray saveState() const { return QByteArray(); }
    virtual bool restoreState(const QByteArray &state) { return false; }

    virtual int currentLine() const { return 0; }
    virtual int currentColumn() const { return 0; }
    virtual void gotoLine(int line, int column = 0) {}

    virtual QWidget *toolBar() = 0;
    virtual bool isDesignModePreferred() const { return false; }
    // The type of the mode the editor wants to be shown in.
    virtual Id preferredModeType() const { return Id::fromUniqueIdentifier(Constants::MODE_EDIT_TYPE_UID); }

    Id id() const { return m_id; }
    void setId(Id id) { m_id = id; }

private:
    Id m_id;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::IEditor *)

#endif

#ifndef EXPORTPROGRESS_H
#define EXPORTPROGRESS_H

#include <QtGlobal>

#include <memory>

class ExportProgressDialog;

// The progress of one file export: the export's dialog, shown only on the GUI
// thread of a widget application, moved every hundredth of the rows (or every
// few thousand rows when the total is unknown), with events let through there
// so that Cancel can be pressed.
class ExportProgress {
public:
    // totalRows -1: not known in advance
    ExportProgress(qint64 totalRows, bool withProgress);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    // Called before each row; false once the user cancelled.
    bool carryOn(qint64 row);
    bool cancelled() const { return m_cancelled; }

private:
    std::unique_ptr<ExportProgressDialog> m_dialog;
    qint64 m_total;
    qint64 m_step;
    bool m_cancelled = false;
};

#endif

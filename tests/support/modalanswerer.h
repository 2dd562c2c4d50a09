#ifndef SCADA_MODALANSWERER_H
#define SCADA_MODALANSWERER_H

// Answers the modal boxes and dialogs a test brings up, from a timer, since
// exec() does not return until someone does. Header only: tests that use it
// link Qt5::Widgets themselves.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <utility>

namespace testsupport {

class ModalAnswerer
{
public:
    using Answer = std::function<void(QWidget *)>;

    // Every modal window that opens while this lives goes to `answer`.
    explicit ModalAnswerer(Answer answer)
        : m_answer(std::move(answer))
    {
        start();
    }
    // The modal windows that open get these answers in turn; later ones stay open.
    // (A braced list always picks this one, also with a single answer.)
    ModalAnswerer(std::initializer_list<Answer> answers)
        : m_queue(answers), m_queued(true)
    {
        start();
    }

    int answered = 0;
    QStringList titles;
    QStringList texts;  // of message boxes
    QStringList seen;   // "Class|title|text" of each window answered

private:
    void start()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last || (m_queued && m_queue.isEmpty()))
                return;
            m_last = modal;
            ++answered;
            QString text;
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                texts << (text = box->text());
            titles << modal->windowTitle();
            seen << QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(modal->metaObject()->className()),
                                                 modal->windowTitle(), text);
            const Answer answer = m_queued ? m_queue.takeFirst() : m_answer;
            answer(modal);
            // a failed answer must not leave the test waiting on the window
            if (QTest::currentTestFailed() && modal == QApplication::activeModalWidget())
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
        });
        m_timer.start(10);
    }

    Answer m_answer;
    QList<Answer> m_queue;
    bool m_queued = false;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Hands the first modal window that is shown after this call to `answer`, once;
// polls, so an answer never fires before its window is there.
inline void answerNextModal(std::function<void(QWidget *)> answer)
{
    auto *timer = new QTimer(qApp); // one a failed check leaves goes with the application
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

} // namespace testsupport

#endif

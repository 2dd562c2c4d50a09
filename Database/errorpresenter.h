#ifndef ERRORPRESENTER_H
#define ERRORPRESENTER_H

#include <QString>

#include <functional>

// Database errors that are shown to a person: a modal critical box when called on
// the GUI thread of a widget application, a log line anywhere else (worker
// threads, console programs, tests).
class ErrorPresenter
{
public:
    using Handler = std::function<void(const QString &title, const QString &text)>;

    static void critical(const QString &title, const QString &text);

    // Replaces the presentation (tests); an empty handler restores the default.
    static void setHandler(Handler handler);
};

#endif

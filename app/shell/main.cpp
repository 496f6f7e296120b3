#include "app/shell/ApplicationId.hpp"
#include "app/shell/RootView.hpp"
#include "app/shell/TallowmarApp.hpp"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// The program writes no log: the toolkit's diagnostics are dropped, except the one that explains
// why it cannot go on.
void keepOnlyFatalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

}  // namespace

int main(int, char** argv) {
    // A peer that closes its connection must fail the request, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(keepOnlyFatalMessages);

    int status = 0;
    {
        // The program has no options: the toolkit sees only the program's name.
        int arguments = 1;
        QApplication application(arguments, argv);
        QApplication::setApplicationName(QStringLiteral("Tallowmar"));
        QGuiApplication::setDesktopFileName(QString::fromUtf8(applicationId.data(), qsizetype(applicationId.size())));

        TallowmarApp app;
        app.window().show();
        status = QApplication::exec();
    }
    // A service call may still be running on a worker thread (a sign-in closed mid-way); it ends
    // with the process, and the libraries' exit handlers must not tear down what it is using.
    std::quick_exit(status);
}

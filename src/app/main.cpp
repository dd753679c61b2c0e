#include "StartUp.h"
#include "VelkoraApplication.h"
#include "fb/ClientLibrary.h"
#include "fb/TerminationRequest.h"

int main(int argc, char *argv[])
{
    // Before any thread starts: requests to end the process are the program's to answer.
    fb::TerminationRequest::install({});
    int code = 0;
    {
        VelkoraApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("velkora1IB"));
        QApplication::setApplicationVersion(QStringLiteral("1.0"));
        StartUp startUp(app, QApplication::arguments());
        code = startUp.run();
        if (code == 0)
            code = QApplication::exec();
    }
    // Every attachment is gone with the start-up's modules; the engine's threads must end before exit.
    fb::ClientLibrary::shutdownAndExit(code);
}

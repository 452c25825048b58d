#pragma once
// One run of the client from the command line: options, configuration (the first-run settings window
// when there is none), the windows and the event loop. The shipped client runs it as it
// is; a separate demonstration program adds its own driving before the windows start.
#include <QString>
#include <functional>

namespace velquin::app {

class ClientFlow;

struct Launch {
    QString programName = QStringLiteral("velquin");
    QString description;                           // added to the help text
    std::function<void(ClientFlow&)> beforeStart;  // called once the windows exist, before they show
};

int runClient(int argc, char** argv, const Launch& launch);

}  // namespace velquin::app

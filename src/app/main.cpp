// velquin [--config FILE] [--settings]: the configuration, LoginWindow and the event loop.
#include "app/Launch.h"

int main(int argc, char** argv) {
    return velquin::app::runClient(argc, argv, velquin::app::Launch{});
}

// dravona: generates a database web application from a project file, unattended from the command
// line or through the desktop window.
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--version") {
            std::cout << "Dravona " << DRAVONA_VERSION << "\n";
            return 0;
        }
    }
    std::cerr << "dravona: nothing to do yet\n";
    return 2;
}

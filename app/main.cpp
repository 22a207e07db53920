// stitchwell: the game's executable.
#include "platform/app/app.h"

int main(int argc, char** argv) {
    sw::app::Game game;
    return sw::app::Main(argc, argv, game);
}

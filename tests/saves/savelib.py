"""What the save tests share: the command line that runs the game, and a
folder's files."""
import os


def game_command(argv):
    """[--emulator PROG]... DOUDING_BINARY [REST]...: the command that runs
    the game (under the emulators given, in order), and the rest."""
    emulator = []
    while argv and argv[0] == "--emulator":
        emulator.append(argv[1])
        argv = argv[2:]
    return emulator + [argv[0]], argv[1:]


def files_under(folder):
    """Every file under `folder`, at any depth, by its full path."""
    for root, _, files in os.walk(folder):
        for name in files:
            yield os.path.join(root, name)

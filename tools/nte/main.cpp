#include "NteCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The arguments as the system gave them, taken before Qt sees them: QCoreApplication::
    // arguments() would decode them and turn a file name that is not valid UTF-8 into another.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    QCoreApplication app(argc, argv);
    return RunNte(args, stdout, stderr);
}

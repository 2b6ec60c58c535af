#pragma once
// The files SQLite holds open for the catalogue in this process, and the watch over its locks
// on them. On Unix SQLite's locks are POSIX locks, which belong to the process and not to a
// descriptor: closing any other descriptor of the catalogue file (or of its -wal or -shm)
// drops them all. Another program then takes the catalogue for its own, checkpoints it and
// deletes the WAL this process still writes into, and the catalogue ends up malformed. So no
// code of the program opens these files besides SQLite, and a connection that has lost its
// locks stops writing.
#include <QString>
#include <QStringList>

// Whether APath names the file of a catalogue open in this process or one of SQLite's files
// beside it (-wal, -shm, -journal), compared by canonical path; the file is never opened.
// False for a file that does not exist.
bool EhArquivoDeCatalogo(const QString& APath);
// Raises EFileError, naming the file, when EhArquivoDeCatalogo(APath).
void RecusaArquivoDeCatalogo(const QString& APath);

// Kept by one SQLite connection for its life: registers its file from the first Marca on, and
// checks before each write that SQLite still holds the files and locks it held when
// the connection was opened. Threading: one object per connection, used by the connection's
// thread; the registry it writes into is shared and guarded.
class TVigiaCatalogo {
public:
    explicit TVigiaCatalogo(const QString& AArquivo);
    ~TVigiaCatalogo();
    TVigiaCatalogo(const TVigiaCatalogo&) = delete;
    TVigiaCatalogo& operator=(const TVigiaCatalogo&) = delete;

    // Takes note of the catalogue's files (and, where the system lists them, of this
    // process's locks on them) as they are now, once SQLite has read the catalogue.
    void Marca();
    // Whether a file noted has been deleted or replaced, or a lock noted is no longer held;
    // once lost, always lost.
    bool Perdida();
    // Raises ECatalogueError, naming what was lost, when Perdida().
    void Confere();

private:
    struct TIdentidade {
        QString Arquivo;
        quint64 Dispositivo = 0;
        quint64 Inode = 0;
    };
    QString FArquivo;
    QString FCanonico;
    QList<TIdentidade> FArquivos;
    QList<quint64> FBloqueios;
    QString FPerda;
};

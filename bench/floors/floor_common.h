/* Shared by the floor programs: the catalogue through libsqlite3, macros, and output files in
 * windows-1252 with CR LF line ends written through a fixed buffer. */
#ifndef FLOOR_COMMON_H
#define FLOOR_COMMON_H

/* O_TMPFILE and linkat's AT_EMPTY_PATH. */
#define _GNU_SOURCE

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char *Project = "", *Version = "";
static char Required[256], VersionUnder[256], Now[64];

static void die(const char* message)
{
    fprintf(stderr, "floor: %s\n", message);
    exit(1);
}

static sqlite3* open_catalogue(const char* file, const char* project, const char* version)
{
    sqlite3* db;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK)
        die(sqlite3_errmsg(db));
    Project = project;
    Version = version;
    snprintf(VersionUnder, sizeof VersionUnder, "%s", version);
    for (char* c = VersionUnder; *c; ++c)
        if (*c == '.')
            *c = '_';
    const time_t now = time(NULL);
    strftime(Now, sizeof Now, "%-d %b %Y %H:%M:%S", localtime(&now));
    return db;
}

/* The generator's scripts query. */
static const char* const ScriptsSql
    = "SELECT SCRSCRI.ROWID, SCRSCRI.CIDPROJ||'_'||SCRSCRI.CIDVERS||'_'||SCRSCRI.CIDBLOC||'_'||SCRSCRI.NORDESCRI ID,"
      " SCRSCRI.CIDVERS, SCRSCRI.CIDPROJ, SCRSCRI.CIDBLOC, SCRSCRI.CIDTIPS, SCRSCRI.NORDESCRI,"
      " SCRSCRI.DDATASCRI, SCRSCRI.CLOGIUSUA, SCRSCRI.CSCRISCRI, SCRSCRI.CSITUSCRI, SCRSCRI.ATENDIMENTO,"
      " SCRSCRI.TAREFA, SCRBLOC.CDESCBLOC, SCRSCRI.LIQUIBASE_CHANGESET_XML"
      " FROM SCRSCRI, SCRBLOC, SCRTIPS WHERE SCRSCRI.CIDBLOC = SCRBLOC.CIDBLOC AND SCRSCRI.CIDTIPS = SCRTIPS.CIDTIPS"
      " AND SCRSCRI.CIDPROJ = :CIDPROJ AND SCRSCRI.CIDVERS = :CIDVERS AND SCRSCRI.CSITUSCRI = 'A'"
      " ORDER BY SCRSCRI.CIDBLOC, SCRSCRI.NORDESCRI";

/* A statement with the project and the version bound. */
static sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK)
        die(sqlite3_errmsg(db));
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":CIDPROJ"), Project, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, ":CIDVERS"), Version, -1, SQLITE_STATIC);
    return statement;
}

static int step(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        die("step failed");
    return rc == SQLITE_ROW;
}

/* The version row's required version, for %_VERSAO_REQ_%; empty without the row. */
static void read_required_version(sqlite3* db)
{
    /* The generator's own query of the version row. */
    sqlite3_stmt* version = prepare(db,
        "SELECT SCRVERS.ROWID, SCRVERS.CIDVERS, SCRVERS.CIDPROJ, SCRVERS.CIDDPVERS, SCRVERS.DDTFEVERS,"
        " SCRVERS.DDTESVERS, SCRVERS.CSITUVERS FROM SCRVERS WHERE SCRVERS.CIDPROJ = :CIDPROJ AND"
        " SCRVERS.CIDVERS = :CIDVERS");
    const char* required = step(version) ? (const char*)sqlite3_column_text(version, 3) : NULL;
    snprintf(Required, sizeof Required, "%s", required ? required : "");
    sqlite3_finalize(version);
}

/* The text with %_VERSAO_%, %_VERSAO_UNDER_%, %_PROJETO_%, %_DATA_% (and %_VERSAO_REQ_% when
 * asked) replaced. */
static void expand_macros(const char* text, int with_req, char* out, size_t size)
{
    const struct {
        const char* name;
        const char* value;
    } macros[] = {{"%_VERSAO_%", Version}, {"%_VERSAO_UNDER_%", VersionUnder}, {"%_VERSAO_REQ_%", Required},
        {"%_PROJETO_%", Project}, {"%_DATA_%", Now}};
    size_t n = 0;
    for (const char* p = text; *p;) {
        int replaced = 0;
        if (p[0] == '%' && p[1] == '_')
            for (int i = 0; i < 5 && !replaced; ++i) {
                const size_t length = strlen(macros[i].name);
                if ((i != 2 || with_req) && strncmp(p, macros[i].name, length) == 0) {
                    const size_t value = strlen(macros[i].value);
                    if (n + value >= size)
                        die("text too long");
                    memcpy(out + n, macros[i].value, value);
                    n += value;
                    p += length;
                    replaced = 1;
                }
            }
        if (!replaced) {
            if (n + 1 >= size)
                die("text too long");
            out[n++] = *p++;
        }
    }
    out[n] = 0;
}

/* An output file is written without a name and linked into place once complete, as the
 * program writes its files, so that a ratio compares the same promise: a kill never leaves a
 * file cut short under its name. */
struct output {
    int fd;
    char path[4096];
    size_t used;
    unsigned char buffer[1 << 16];
};

static void open_output(struct output* out, const char* path)
{
    char folder[4096];
    const char* slash = strrchr(path, '/');
    snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - path) : 1, slash ? path : ".");
    out->fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (out->fd < 0)
        die(path);
    snprintf(out->path, sizeof out->path, "%s", path);
    out->used = 0;
}

static void flush_output(struct output* out)
{
    if (out->used && write(out->fd, out->buffer, out->used) != (ssize_t)out->used)
        die("write failed");
    out->used = 0;
}

/* Links the complete file into place; a name already taken is replaced through a name beside it. */
static void close_output(struct output* out)
{
    flush_output(out);
    if (linkat(out->fd, "", AT_FDCWD, out->path, AT_EMPTY_PATH) != 0) {
        char beside[sizeof out->path + 32];
        snprintf(beside, sizeof beside, "%s.tmp%d", out->path, (int)getpid());
        if (errno != EEXIST || linkat(out->fd, "", AT_FDCWD, beside, AT_EMPTY_PATH) != 0
            || rename(beside, out->path) != 0)
            die(out->path);
    }
    close(out->fd);
}

static void put_byte(struct output* out, unsigned char byte)
{
    if (out->used == sizeof out->buffer)
        flush_output(out);
    out->buffer[out->used++] = byte;
}

static void put_crlf(struct output* out)
{
    put_byte(out, '\r');
    put_byte(out, '\n');
}

/* The windows-1252 byte of a code point, '?' when it has none. */
static unsigned char cp1252(unsigned code)
{
    static const unsigned high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161,
        0x203A, 0x0153, 0, 0x017E, 0x0178};
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return (unsigned char)code;
    for (int i = 0; i < 32; ++i)
        if (high[i] == code)
            return (unsigned char)(0x80 + i);
    return '?';
}

/* UTF-8 text in windows-1252, every line break (CR LF, LF or CR) as CR LF; ASCII runs copied. */
static void put_text(struct output* out, const char* text)
{
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        if (*p == '\r' || *p == '\n') {
            p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
            put_crlf(out);
        } else if (*p < 0x80) {
            put_byte(out, *p++);
        } else {
            unsigned code;
            int extra;
            if (*p >= 0xF0)
                code = *p & 0x07, extra = 3;
            else if (*p >= 0xE0)
                code = *p & 0x0F, extra = 2;
            else
                code = *p & 0x1F, extra = 1;
            ++p;
            for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
                code = (code << 6) | (*p++ & 0x3F);
            put_byte(out, cp1252(code));
        }
    }
}

/* The text with every quote doubled. */
static void put_quoted(struct output* out, const char* text)
{
    if (!text)
        return;
    for (const char* quote; (quote = strchr(text, '\'')) != NULL; text = quote + 1) {
        char piece[1 << 16];
        const size_t n = (size_t)(quote - text);
        if (n >= sizeof piece)
            die("text too long");
        memcpy(piece, text, n);
        piece[n] = 0;
        put_text(out, piece);
        put_text(out, "''");
    }
    put_text(out, text);
}

/* The text's lines, each ended by CR LF, every line after the first behind the indent. */
static void put_lines_indented(struct output* out, char* text, const char* indent)
{
    for (int first = 1;; first = 0) {
        char* end = text + strcspn(text, "\r\n");
        const char kept = *end;
        *end = 0;
        if (!first)
            put_text(out, indent);
        put_text(out, text);
        put_crlf(out);
        if (!kept)
            return;
        text = end + ((kept == '\r' && end[1] == '\n') ? 2 : 1);
        if (!*text)
            return;
    }
}

#endif

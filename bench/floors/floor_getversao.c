/* The floor of -GETVERSAO: the same three catalogue queries through libsqlite3, and the same
 * files with the same bytes (windows-1252, CR LF, macros replaced), written through a fixed
 * buffer. Only what the benchmark catalogue holds is handled: no object scripts (they need a
 * repository), texts within windows-1252.
 * Usage: floor_getversao <catalogue> <project> <version> <folder> */
#include "floor_common.h"

/* Only active ('A') entries of the bound project and version are read. The CASE in ORDER BY puts
   type N first, M second and every other type last, each group by NORDECHGL. Column 14 gives the
   NEW, CHG or BUG label that the notes print. */
static const char* const ChangeLogsSql
    = "SELECT SCRCHGL.ROWID, SCRCHGL.CIDVERS, SCRCHGL.CIDPROJ, SCRCHGL.NORDECHGL, SCRCHGL.CTIPOCHGL,"
      " SCRCHGL.DDATACHGL, SCRCHGL.CLOGIUSUA, SCRCHGL.CMODUCHGL, SCRCHGL.CCLIECHGL, SCRCHGL.CSITUCHGL,"
      " SCRCHGL.ATENDIMENTO, SCRCHGL.TAREFA, SCRCHGL.CCOMECHGL, SCRCHGL.CCMESCHGL,"
      " CASE SCRCHGL.CTIPOCHGL WHEN 'N' THEN 'NEW' WHEN 'M' THEN 'CHG' ELSE 'BUG' END \"TipoCHGL\""
      " FROM SCRCHGL WHERE SCRCHGL.CIDPROJ = :CIDPROJ AND SCRCHGL.CIDVERS = :CIDVERS AND SCRCHGL.CSITUCHGL = 'A'"
      " ORDER BY CASE SCRCHGL.CTIPOCHGL WHEN 'N' THEN 1 WHEN 'M' THEN 2 ELSE 3 END, SCRCHGL.NORDECHGL";
/* The separator ends with a space, and add_line writes that space before CR LF. */
static const char* const Hyphens = "--------------------------------------------- ";
/* These are the fixed head lines of the change-log script. They are written with with_req 0, so
   %_VERSAO_REQ_% is left as it is. The accented letters are turned into single windows-1252 bytes
   by put_text. */
static const char* const ChangeLogStart[]
    = {"DECLARE", "  P_CIDVERS VARCHAR2(10);", "  P_CIDPROJ VARCHAR2(30);", "  P_DATAVERSAO DATE;",
        "  PROCEDURE IncluiCHL(P_NORDEDCHL IN NUMBER, P_CTIPODCHL IN VARCHAR2, P_CMODUDCHL IN VARCHAR2, P_CCLIEDCHL IN "
        "VARCHAR2,",
        "     P_NATENDCHL IN NUMBER, P_NTAREDCHL IN NUMBER, P_CCOMEDCHL IN VARCHAR2, P_CCMESDCHL IN VARCHAR2) IS",
        "  BEGIN", "    INSERT INTO SCRDCHL", "      (CIDVERS, CIDPROJ, NORDEDCHL, CTIPODCHL, CMODUDCHL, CCLIEDCHL,",
        "       NATENDCHL, NTAREDCHL, CCOMEDCHL, CCMESDCHL)", "    VALUES",
        "      (P_CIDVERS, P_CIDPROJ, P_NORDEDCHL, P_CTIPODCHL, P_CMODUDCHL, P_CCLIEDCHL,",
        "       P_NATENDCHL, P_NTAREDCHL, P_CCOMEDCHL, P_CCMESDCHL);", "  END;", "BEGIN", "  P_CIDVERS:= '%_VERSAO_%';",
        "  P_CIDPROJ:= '%_PROJETO_%';", "  P_DATAVERSAO:= '%_DATA_%';", "  ---LIMPA CHL DA MESMA VERSÃO - É CASCADE",
        "  DELETE SCRDVER", "   WHERE SCRDVER.CIDVERS = P_CIDVERS", "     AND SCRDVER.CIDPROJ = P_CIDPROJ;",
        "  ---INCLUI DADOS DA VERSAO", "  INSERT INTO SCRDVER", "    (CIDVERS, CIDPROJ, DDATADVER, DATUADVER)",
        "  VALUES", "    (P_CIDVERS, P_CIDPROJ, P_DATAVERSAO, SYSDATE);"};

/* A line of text with the macros replaced, doubling quotes when asked. */
static void add_text(struct output* out, const char* text, int with_req, int quotes)
{
    /* expand_macros dies with "text too long" when the expanded text and its terminator need more
       than these 64 KiB. */
    char expanded[1 << 16];
    expand_macros(text, with_req, expanded, sizeof expanded);
    /* Quotes are doubled after expansion, so a quote that comes from a macro value is doubled too. */
    if (quotes)
        put_quoted(out, expanded);
    else
        put_text(out, expanded);
}

/* Line breaks inside the text also become CR LF through put_text. A script of several lines
   therefore ends up as several CR LF lines, with one more CR LF at the end. */
static void add_line(struct output* out, const char* text, int with_req)
{
    add_text(out, text, with_req, 0);
    put_crlf(out);
}

static void write_script(sqlite3* db, const char* folder)
{
    /* open_output copies the path into the output, so this buffer can be reused below for each
       scrpatch file. */
    char path[4096];
    snprintf(path, sizeof path, "%s/Script_%s.pdc", folder, Version);
    struct output out;
    open_output(&out, path);
    static const char* const head[] = {"---** Gerado por Brimlow ", "---** Projeto: %_PROJETO_%",
        "---** Versão.: %_VERSAO_%", "---** Data...: %_DATA_%"};
    /* The header lines are expanded with %_VERSAO_REQ_% allowed, but none of them names it. */
    add_line(&out, Hyphens, 1);
    for (int i = 0; i < 4; ++i)
        add_line(&out, head[i], 1);
    add_line(&out, Hyphens, 1);
    add_line(&out, "WHENEVER SQLERROR EXIT;", 1);
    add_line(&out, "SET AUTOPRINT OFF;", 1);

    sqlite3_stmt* scripts = prepare(db, ScriptsSql);
    /* Block starts at 0, so the first row prints a block header unless its CIDBLOC is 0. For
       blocks 3, 3, 7 the script gets two headers. */
    long long block = 0;
    int user_scripts = 0;
    while (step(scripts)) {
        /* Column 4 is CIDBLOC. Rows arrive ordered by block, so any change in its value starts a
           new block. */
        const long long new_block = sqlite3_column_int64(scripts, 4);
        if (new_block != block) {
            add_line(&out, Hyphens, 1);
            put_text(&out, "---- ");
            /* Column 13 is the block's CDESCBLOC. It goes on the same line as the "---- " written
               just before it. */
            add_line(&out, (const char*)sqlite3_column_text(scripts, 13), 1);
            add_line(&out, Hyphens, 1);
            block = new_block;
        }
        /* Columns 11 and 12 are ATENDIMENTO and TAREFA. A NULL in either reads as 0. */
        const long long attendance = sqlite3_column_int64(scripts, 11), task = sqlite3_column_int64(scripts, 12);
        const char* user = (const char*)sqlite3_column_text(scripts, 8);
        /* A row gets no attribution line only when both numbers are 0 and the user is exactly
           ADMIN. A NULL user compares as empty, so that row still gets the line. */
        if (!(attendance == 0 && task == 0 && strcmp(user ? user : "", "ADMIN") == 0)) {
            const char* day = (const char*)sqlite3_column_text(scripts, 7);
            char line[512];
            /* DDATASCRI is read as YYYY-MM-DD text. day+8 gives the day, day+5 the month and the
               first four characters the year, which prints DD/MM/YYYY. */
            snprintf(line, sizeof line, "---- Demanda: %lld/Chamado: %lld/Resp: %s/Data: %.2s/%.2s/%.4s", attendance,
                task, user ? user : "", day + 8, day + 5, day);
            add_line(&out, line, 1);
        }
        /* Column 5 is CIDTIPS, and it chooses how the row's text (column 9) is written. */
        const int type = sqlite3_column_int(scripts, 5);
        const char* text = (const char*)sqlite3_column_text(scripts, 9);
        if (type == 4 || type == 6)
            die("object scripts need a repository");
        /* Each type 5 script gets its own file, numbered in row order: scrpatch001.pdc,
           scrpatch002.pdc and so on. The main script then prints a PROMPT line and includes the
           file with @name;. */
        if (type == 5) {
            char name[64];
            snprintf(name, sizeof name, "scrpatch%03d.pdc", ++user_scripts);
            snprintf(path, sizeof path, "%s/%s", folder, name);
            struct output user_file;
            open_output(&user_file, path);
            add_line(&user_file, text, 1);
            /* The scrpatch file is linked under its name before the main script that refers to it
               is closed. */
            close_output(&user_file);
            char line[128];
            snprintf(line, sizeof line, "PROMPT Compilando: %s;", name);
            add_line(&out, line, 1);
            snprintf(line, sizeof line, "@%s;", name);
            add_line(&out, line, 1);
        } else if (text && *text) {
            add_line(&out, text, 1);
        }
    }
    sqlite3_finalize(scripts);
    close_output(&out);
}

/* The change-log script and the two release notes, from one reading of the entries. */
static void write_change_logs(sqlite3* db, const char* folder)
{
    /* All three outputs stay open at once so that one pass over the entries can feed the script
       and both notes files. */
    char path[4096];
    struct output script, notes[2];
    snprintf(path, sizeof path, "%s/Changelogs_%s.pdc", folder, Version);
    open_output(&script, path);
    snprintf(path, sizeof path, "%s/Changelogs_%s.pt.txt", folder, Version);
    open_output(&notes[0], path);
    snprintf(path, sizeof path, "%s/Changelogs_%s.es.txt", folder, Version);
    open_output(&notes[1], path);
    for (size_t i = 0; i < sizeof ChangeLogStart / sizeof *ChangeLogStart; ++i)
        add_line(&script, ChangeLogStart[i], 0);
    put_crlf(&script);
    /* Each notes file starts with the expanded version line followed by a blank line. */
    for (int n = 0; n < 2; ++n) {
        add_line(&notes[n], "Version %_VERSAO_%", 0);
        put_crlf(&notes[n]);
    }

    sqlite3_stmt* entries = prepare(db, ChangeLogsSql);
    /* The user notice at the end is written only when at least one entry was read. */
    int any = 0;
    while (step(entries)) {
        any = 1;
        const char* pt = (const char*)sqlite3_column_text(entries, 12);
        const char* es = (const char*)sqlite3_column_text(entries, 13);
        /* When the Spanish text is still the untranslated placeholder, the script uses the
           Portuguese text in its place. The .es.txt notes still print the placeholder as it is
           stored. */
        const char* es_script = es && strcmp(es, "En espera de traducción") == 0 ? pt : es;
        char line[1024];
        put_text(&script, "  ---Info ChangeLog\r\n");
        /* Column 3 is the order number, written as a number. Columns 4, 7 and 8 follow as quoted
           texts with their quotes doubled. */
        snprintf(line, sizeof line, "  IncluiCHL(%lld, '", sqlite3_column_int64(entries, 3));
        put_text(&script, line);
        put_quoted(&script, (const char*)sqlite3_column_text(entries, 4));
        put_text(&script, "', '");
        put_quoted(&script, (const char*)sqlite3_column_text(entries, 7));
        put_text(&script, "', '");
        put_quoted(&script, (const char*)sqlite3_column_text(entries, 8));
        /* Columns 10 and 11 are written unquoted, and a NULL prints as 0. */
        snprintf(
            line, sizeof line, "', %lld, %lld, ", sqlite3_column_int64(entries, 10), sqlite3_column_int64(entries, 11));
        put_text(&script, line);
        put_crlf(&script);
        put_text(&script, "'");
        /* Both texts are macro-expanded and quoted, then written on their own lines inside the
           IncluiCHL call. */
        add_text(&script, pt ? pt : "", 0, 1);
        put_text(&script, "',\r\n'");
        add_text(&script, es_script ? es_script : "", 0, 1);
        put_text(&script, "'\r\n  );\r\n");

        const char* kind = (const char*)sqlite3_column_text(entries, 14);
        for (int n = 0; n < 2; ++n) {
            char expanded[1 << 16];
            /* The notes get the expanded text unquoted. put_lines_indented cuts this buffer in
               place, which is why a local copy is expanded for it. */
            expand_macros(n == 0 ? (pt ? pt : "") : (es ? es : ""), 0, expanded, sizeof expanded);
            put_text(&notes[n], "- ");
            put_text(&notes[n], kind);
            put_text(&notes[n], ": ");
            /* The indent is seven spaces, the width of "- NEW: " (2 + 3 + 2), so continuation
               lines line up under the first line's text. */
            put_lines_indented(&notes[n], expanded, "       ");
        }
    }
    sqlite3_finalize(entries);
    if (any) {
        put_text(&script,
            "  ---envia aviso aos usuários \r\n  INSERT INTO CFGAVIS         \r\n"
            "   (NCODIUSUA, CCLASAVIS, CPKORAVIS, DDATAAVIS, CDESCAVIS, CSITUAVIS, CHISTAVIS) \r\n");
        add_line(&script,
            "  SELECT NCODIUSUA, 'TFormVersoes', '%_VERSAO_%', SYSDATE, "
            "'Disponible informaciones acerca de la version %_VERSAO_%', 'N', 'N' ",
            0);
        put_text(&script, "    FROM CFGUSUA \r\n   WHERE CFGUSUA.CSITUUSUA <> 'I'; \r\n");
    }
    /* COMMIT, END and the slash line close the block whether or not any entries were found. */
    put_text(&script, "  COMMIT;\r\nEND;\r\n/\r\n");
    close_output(&script);
    close_output(&notes[0]);
    close_output(&notes[1]);
}

int main(int argc, char** argv)
{
    if (argc != 5)
        die("usage: floor_getversao <catalogue> <project> <version> <folder>");
    sqlite3* db = open_catalogue(argv[1], argv[2], argv[3]);
    /* open_catalogue set Project and Version, which prepare binds. Required has to be filled
       before any expansion with with_req 1. */
    read_required_version(db);
    /* mkdir's result is ignored, so an existing folder is accepted. A real failure only shows
       later, when open_output dies. */
    mkdir(argv[4], 0777);
    write_script(db, argv[4]);
    write_change_logs(db, argv[4]);
    sqlite3_close(db);
    return 0;
}

/* The floor of -GETVERSAO_LB: the same catalogue queries through libsqlite3 (the scripts and
 * the version row), and the same files with the same bytes: the changelog in windows-1252 and
 * one UTF-8 SQL file per script, CR LF line ends, written through a fixed buffer. Only what
 * the benchmark catalogue holds is handled: no object scripts (they need a repository), one
 * statement per script after its comment lines, stored changeSets of plain elements,
 * attributes and texts.
 * Usage: floor_getversao_lb <catalogue> <project> <version> <folder> */
/* The shared helpers for the deployment script's floor are not all needed here. */
#pragma GCC diagnostic ignored "-Wunused-function"
#include "floor_common.h"

/* This one value serves as the default xmlns and, with "-ext" added, as the extension namespace.
   It is also the base of both schema locations. */
static const char* const Namespace = "http://www.liquibase.org/xml/ns/dbchangelog";
/* Nineteen spaces, the length of "<databaseChangeLog ", so each continued attribute lines up under
   the first. */
static const char* const Indent = "                   ";

/* UTF-8 text as it is, every line break (CR LF, LF or CR) as CR LF. */
static void put_utf8(struct output* out, const char* text, size_t size)
{
    /* The size is passed in because statement_of's range is not terminated where it ends. Bytes of
       0x80 and above pass through unchanged, unlike in put_text. */
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            /* CR LF inside the range is written as one CR LF. A lone CR or a lone LF also becomes
               CR LF. */
            if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')
                ++i;
            put_crlf(out);
        } else {
            put_byte(out, (unsigned char)text[i]);
        }
    }
}

/* A growing UTF-8 text. */
struct text {
    /* data is NUL-terminated after every add, so it can be passed to put_text as a string. Setting
       size to 0 reuses the buffer without freeing it. */
    char* data;
    size_t size, capacity;
};

static void add_bytes(struct text* t, const char* bytes, size_t n)
{
    /* The capacity becomes twice what is needed, terminator included. With size 10 and n 5 it
       becomes 32. A zeroed text starts with data NULL, and realloc then acts as malloc. */
    if (t->size + n + 1 > t->capacity) {
        t->capacity = 2 * (t->size + n + 1);
        t->data = realloc(t->data, t->capacity);
        if (!t->data)
            die("out of memory");
    }
    memcpy(t->data + t->size, bytes, n);
    t->size += n;
    t->data[t->size] = 0;
}

static void add(struct text* t, const char* s)
{
    add_bytes(t, s, strlen(s));
}

/* The value escaped as the document printer escapes attributes (attribute) or texts. */
static void add_escaped(struct text* t, const char* s, int attribute)
{
    for (; *s; ++s) {
        const unsigned char c = (unsigned char)*s;
        /* Control bytes become numeric references with at least two digits, so 9 becomes "&#09;".
           Texts keep tab, LF and CR. A double quote is escaped only in attributes, '>' only in
           texts, and an apostrophe never. */
        if (c < 32 && (attribute || (c != '\t' && c != '\n' && c != '\r'))) {
            char code[8];
            snprintf(code, sizeof code, "&#%02u;", c);
            add(t, code);
        } else if (c == '"' && attribute)
            add(t, "&quot;");
        else if (c == '&')
            add(t, "&amp;");
        else if (c == '<')
            add(t, "&lt;");
        else if (c == '>' && !attribute)
            add(t, "&gt;");
        else
            add_bytes(t, s, 1);
    }
}

/* A stored changeSet parsed in place: elements, their attributes and texts. */
struct attribute {
    /* Name and value point into the expanded changeSet buffer and are terminated in place there. */
    char *name, *value;
};
struct node {
    /* An element may have a name of at most 63 bytes, 16 attributes and 32 children. The parser
       dies when any of these limits is passed. */
    char name[64];
    struct attribute attributes[16];
    int attribute_count;
    char* text;
    struct node* children[32];
    int child_count;
};
/* The pool is reset with NodeCount = 0 before each changeSet. Nodes from the previous parse are
   overwritten, so no pointer to them may outlive the row. */
static struct node Nodes[256];
static int NodeCount;

/* The entities of a value or text replaced in place. */
static void unescape(char* s)
{
    static const struct {
        const char *entity, *character;
    } entities[] = {{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    /* Output never grows longer than input, so replacing in place is possible. One left-to-right
       pass means "&amp;lt;" becomes "&lt;", not "<". Numeric references are copied unchanged. */
    char* out = s;
    while (*s) {
        int replaced = 0;
        if (*s == '&')
            for (int i = 0; i < 5 && !replaced; ++i) {
                const size_t n = strlen(entities[i].entity);
                if (strncmp(s, entities[i].entity, n) == 0) {
                    *out++ = entities[i].character[0];
                    s += n;
                    replaced = 1;
                }
            }
        if (!replaced)
            *out++ = *s++;
    }
    *out = 0;
}

static char* skip_blanks(char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

/* Parses the element starting at *p ('<'), leaving *p after it. */
static struct node* parse_element(char** p)
{
    if (NodeCount == (int)(sizeof Nodes / sizeof *Nodes))
        die("changeSet too large");
    struct node* node = &Nodes[NodeCount++];
    memset(node, 0, sizeof *node);
    char* s = *p + 1;
    /* The tag name ends at a blank, '/' or '>'. */
    const size_t name_length = strcspn(s, " \t\r\n/>");
    if (name_length >= sizeof node->name)
        die("name too long");
    memcpy(node->name, s, name_length);
    node->name[name_length] = 0;
    s += name_length;
    for (;;) {
        s = skip_blanks(s);
        if (*s == '/' || *s == '>')
            break;
        if (node->attribute_count == 16)
            die("too many attributes");
        struct attribute* a = &node->attributes[node->attribute_count++];
        a->name = s;
        /* The attribute name ends at '=' or a blank, and blanks are allowed on both sides of '='. */
        s += strcspn(s, "= \t\r\n");
        char* name_end = s;
        s = skip_blanks(s);
        if (*s != '=')
            die("bad attribute");
        s = skip_blanks(s + 1);
        /* The value may be quoted with ' or ", and it ends at the next occurrence of that same
           character. */
        const char quote = *s;
        *name_end = 0;
        a->value = s + 1;
        s = strchr(s + 1, quote);
        if (!s)
            die("bad attribute value");
        *s++ = 0;
        unescape(a->value);
    }
    /* "/>" ends an empty element, and parsing resumes two bytes on. */
    if (*s == '/') {
        *p = s + 2;
        return node;
    }
    ++s;
    for (;;) {
        char* start = s;
        /* Content is scanned up to the next '<'. Any text in front of a child element is dropped. */
        s += strcspn(s, "<");
        if (!*s)
            die("unclosed element");
        /* "</" closes this element without checking the name. */
        if (s[1] == '/') {
            /* Whitespace before the closing tag counts as blank. Text is kept only when it is not
               blank and the element has no children. */
            const int blank = *skip_blanks(start) == '<';
            char* close = strchr(s, '>');
            *s = 0;
            if (!blank && node->child_count == 0) {
                node->text = start;
                unescape(start);
            }
            *p = close + 1;
            return node;
        }
        if (node->child_count == 32)
            die("too many children");
        /* The child is parsed recursively, and s moves past the child's end. */
        node->children[node->child_count++] = parse_element(&s);
    }
}

static void add_indent(struct text* t, int depth)
{
    for (int i = 0; i < depth; ++i)
        add(t, "  ");
}

static void add_start_tag(struct text* t, const struct node* node, int depth)
{
    add_indent(t, depth);
    add(t, "<");
    add(t, node->name);
    for (int i = 0; i < node->attribute_count; ++i) {
        const struct attribute* a = &node->attributes[i];
        /* Empty schemaName and xmlns attributes are left out. Every other attribute is printed,
           even when empty. */
        if (!*a->value && (strcmp(a->name, "schemaName") == 0 || strcmp(a->name, "xmlns") == 0))
            continue;
        add(t, " ");
        add(t, a->name);
        add(t, "=\"");
        add_escaped(t, a->value, 1);
        add(t, "\"");
    }
}

/* An element as the document printer indents it; the changeSet's own additions (the text
 * of extra) go after its children. */
static void add_element(struct text* t, const struct node* node, int depth, const char* extra)
{
    add_start_tag(t, node, depth);
    /* An element takes one of three shapes. It is empty as "<name ... />", has inline text when it
       has text and no extra, or otherwise has its children indented one level deeper, then extra,
       then the closing tag. A text is dropped whenever extra is given. */
    if (!node->child_count && !node->text && !extra) {
        add(t, " />\n");
        return;
    }
    if (node->text && !extra) {
        add(t, ">");
        add_escaped(t, node->text, 0);
        add(t, "</");
        add(t, node->name);
        add(t, ">\n");
        return;
    }
    add(t, ">\n");
    for (int i = 0; i < node->child_count; ++i)
        add_element(t, node->children[i], depth + 1, NULL);
    if (extra)
        add(t, extra);
    add_indent(t, depth);
    add(t, "</");
    add(t, node->name);
    add(t, ">\n");
}

/* DD/MM/YYYY of a catalogue date text. */
static void day_text(const char* date, char* out, size_t size)
{
    /* A NULL date or one shorter than 10 characters prints as "//". */
    if (!date || strlen(date) < 10)
        snprintf(out, size, "//");
    else
        snprintf(out, size, "%.2s/%.2s/%.4s", date + 8, date + 5, date);
}

/* The comment of a script's changeSet (UTF-8). */
static void comment_of(sqlite3_stmt* row, struct text* comment)
{
    const long long attendance = sqlite3_column_int64(row, 11), task = sqlite3_column_int64(row, 12);
    const char* user = (const char*)sqlite3_column_text(row, 8);
    const char* script = (const char*)sqlite3_column_text(row, 9);
    char piece[128], day[32];
    /* The comment is built in the form "(block - description)::Demanda: A,Chamado: T -
       user@DD/MM/YYYY :: start". With both numbers 0 and user X it reads "(3 - Desc)::X@DD/MM/YYYY
       :: ...". */
    comment->size = 0;
    add(comment, "(");
    add(comment, (const char*)sqlite3_column_text(row, 4));
    add(comment, " - ");
    add(comment, (const char*)sqlite3_column_text(row, 13));
    add(comment, ")::");
    /* start marks where the attribution begins. Each separator is added only when something has
       already been written after it. */
    const size_t start = comment->size;
    if (attendance != 0) {
        snprintf(piece, sizeof piece, "Demanda: %lld", attendance);
        add(comment, piece);
    }
    if (task != 0) {
        snprintf(piece, sizeof piece, "%sChamado: %lld", comment->size > start ? "," : "", task);
        add(comment, piece);
    }
    if (comment->size > start)
        add(comment, " - ");
    add(comment, user ? user : "");
    day_text((const char*)sqlite3_column_text(row, 7), day, sizeof day);
    if (comment->size > start)
        add(comment, "@");
    add(comment, day);
    add(comment, " :: ");
    /* The first 50 characters (UTF-16 units), cut before a line break. */
    size_t n = 0;
    /* The script's start is counted in UTF-16 units: a 4-byte sequence counts 2 and any shorter
       one counts 1. With 49 ASCII bytes and then a 4-byte character the count reaches 51, so only
       the 49 bytes are kept. The scan also stops at the first line break. */
    for (int units = 0; script && script[n] && script[n] != '\r' && script[n] != '\n';) {
        const unsigned char c = (unsigned char)script[n];
        const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        units += length == 4 ? 2 : 1;
        if (units > 50)
            break;
        n += length;
    }
    add_bytes(comment, script ? script : "", n);
}

/* The statement of a script: its comment lines dropped, the final semicolon too. */
static void statement_of(const char* script, const char** start, size_t* size)
{
    /* Leading blank space and whole lines starting with "--" are skipped. Trailing blanks, one
       final semicolon and the blanks before it are then trimmed. "-- x\n select 1 ;\n" gives
       "select 1". The result points into script and is not copied. */
    const char* p = script;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (p[0] != '-' || p[1] != '-')
            break;
        p += strcspn(p, "\r\n");
    }
    size_t n = strlen(p);
    while (n > 0 && strchr(" \t\r\n", p[n - 1]))
        --n;
    if (n > 0 && p[n - 1] == ';')
        --n;
    while (n > 0 && strchr(" \t\r\n", p[n - 1]))
        --n;
    *start = p;
    *size = n;
}

static void write_changelog(sqlite3* db, const char* folder)
{
    char path[4096], line[1024];
    snprintf(path, sizeof path, "%s/Script_%s.xml", folder, Version);
    struct output xml;
    open_output(&xml, path);
    /* The declared encoding matches put_text, which converts every changeSet to windows-1252. Each
       SQL file is written in UTF-8 instead and is declared as such in its sqlFile element. */
    put_text(&xml, "<?xml version=\"1.0\" encoding=\"windows-1252\" ?>\r\n");
    snprintf(line, sizeof line, "<databaseChangeLog xmlns=\"%s\" \r\n", Namespace);
    put_text(&xml, line);
    snprintf(line, sizeof line, "%sxmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \r\n", Indent);
    put_text(&xml, line);
    snprintf(line, sizeof line, "%sxmlns:ext=\"%s-ext\" \r\n", Indent, Namespace);
    put_text(&xml, line);
    /* The schemaLocation value runs onto the next line, and its closing quote comes there. */
    snprintf(line, sizeof line, "%sxsi:schemaLocation=\"%s %s/dbchangelog-3.1.xsd \r\n", Indent, Namespace, Namespace);
    put_text(&xml, line);
    snprintf(line, sizeof line, "%s%s-ext %s/dbchangelog-ext.xsd\"> \r\n", Indent, Namespace, Namespace);
    put_text(&xml, line);
    put_text(&xml, "  <preConditions>\r\n    <dbms type=\"oracle\" />\r\n  </preConditions>\r\n");
    /* These three texts are reused for every row and freed once the changelog is closed. They use
       LF line ends, which put_text turns into CR LF. */
    struct text t = {0}, comment = {0}, extra = {0};
    /* A first changeSet with id project_version carries only the header comment, built from the
       same values as the other headers. */
    add(&t, "  <changeSet id=\"");
    snprintf(line, sizeof line, "%s_%s", Project, Version);
    add_escaped(&t, line, 1);
    add(&t, "\" author=\"OrvaneBrimlow\">\n    <comment>");
    snprintf(line, sizeof line, "Projecto: %s Version: %s Data: %s", Project, Version, Now);
    add_escaped(&t, line, 0);
    add(&t, "</comment>\n  </changeSet>\n");
    put_text(&xml, t.data);

    sqlite3_stmt* scripts = prepare(db, ScriptsSql);
    /* One counter serves both prefixes, so numbers never repeat between them. Types 1, 5 and 2
       give scrdata001, scruser002 and scrdata003. */
    int files = 0;
    while (step(scripts)) {
        const int type = sqlite3_column_int(scripts, 5);
        const char* id = (const char*)sqlite3_column_text(scripts, 1);
        const char* user = (const char*)sqlite3_column_text(scripts, 8);
        const char* stored = (const char*)sqlite3_column_text(scripts, 14);
        if (type == 4 || type == 6)
            die("object scripts need a repository");
        comment_of(scripts, &comment);

        /* Only types 1 to 3 and type 5 get an SQL file. Any other type gets a changeSet with no
           sqlFile element. */
        char name[64] = "";
        if (type >= 1 && type <= 3)
            snprintf(name, sizeof name, "scrdata%03d.pdc", ++files);
        else if (type == 5)
            snprintf(name, sizeof name, "scruser%03d.pdc", ++files);
        if (*name) {
            /* The buffer is static, so its 1 MiB is kept out of the stack frame. */
            static char expanded[1 << 20];
            expand_macros((const char*)sqlite3_column_text(scripts, 9), 1, expanded, sizeof expanded);
            const char* statement;
            size_t size;
            statement_of(expanded, &statement, &size);
            /* A script made only of comment lines stops the program. */
            if (size == 0)
                die("script without a statement");
            snprintf(path, sizeof path, "%s/%s", folder, name);
            struct output sql;
            open_output(&sql, path);
            /* The statement is written in UTF-8 as it is, followed by one CR LF. */
            put_utf8(&sql, statement, size);
            put_crlf(&sql);
            close_output(&sql);
        }
        extra.size = 0;
        const char* sql_file = "    <sqlFile stripComments=\"false\" splitStatements=\"false\" "
                               "relativeToChangelogFile=\"true\" endDelimiter=\"\" encoding=\"UTF-8\" path=\"";

        t.size = 0;
        if (stored && *stored) {
            /* The parsed nodes point into this buffer, so it must stay untouched until add_element
               has printed them. */
            static char expanded[1 << 16];
            expand_macros(stored, 1, expanded, sizeof expanded);
            NodeCount = 0;
            /* Parsing starts at the first '<' of the stored changeSet. */
            char* p = strchr(expanded, '<');
            struct node* root = parse_element(&p);
            int has_comment = 0;
            for (int i = 0; i < root->child_count; ++i)
                has_comment = has_comment || strcmp(root->children[i]->name, "comment") == 0;
            int has_id = 0;
            for (int i = 0; i < root->attribute_count; ++i)
                if (strcmp(root->attributes[i].name, "id") == 0) {
                    root->attributes[i].value = (char*)id;
                    has_id = 1;
                }
            if (!has_id)
                root->attributes[root->attribute_count++] = (struct attribute) {"id", (char*)id};
            /* A stored comment child is kept, and the generated comment is added only when there
               is none. */
            if (!has_comment) {
                add(&extra, "    <comment>");
                add_escaped(&extra, comment.data, 0);
                add(&extra, "</comment>\n");
            }
            if (*name) {
                add(&extra, sql_file);
                add(&extra, name);
                add(&extra, "\" />\n");
            }
            /* Depth 1 gives the two-space indent used by the header changeSet. */
            add_element(&t, root, 1, extra.size ? extra.data : NULL);
        } else {
            /* Without a stored changeSet one is generated. It takes the row's user as author and
               "release, <version>" as context, and its precondition marks it as run when the check
               returns other than 0. */
            add(&t, "  <changeSet dbms=\"oracle\" author=\"");
            add_escaped(&t, user ? user : "", 1);
            add(&t, "\" context=\"release, ");
            add_escaped(&t, Version, 1);
            add(&t, "\" id=\"");
            add_escaped(&t, id, 1);
            add(&t,
                "\">\n    <preConditions onFailMessage=\"Version ya foi ejecutada en la base!\" "
                "onFail=\"MARK_RAN\">\n      <sqlCheck expectedResult=\"0\">SELECT FVERSAO_EXECUTADA('");
            add_escaped(&t, Version, 0);
            add(&t, "') FROM DUAL</sqlCheck>\n    </preConditions>\n    <comment>");
            add_escaped(&t, comment.data, 0);
            add(&t, "</comment>\n");
            if (*name) {
                add(&t, sql_file);
                add(&t, name);
                add(&t, "\" />\n");
            }
            add(&t, "  </changeSet>\n");
        }
        /* Each changeSet is written as soon as it is built, while t is reused for the next row. */
        put_text(&xml, t.data);
    }
    sqlite3_finalize(scripts);
    put_text(&xml, "</databaseChangeLog>\r\n");
    close_output(&xml);
    free(t.data);
    free(comment.data);
    free(extra.data);
}

int main(int argc, char** argv)
{
    if (argc != 5)
        die("usage: floor_getversao_lb <catalogue> <project> <version> <folder>");
    sqlite3* db = open_catalogue(argv[1], argv[2], argv[3]);
    /* Required is filled before any script is expanded with with_req 1. */
    read_required_version(db);
    /* An existing folder is accepted, since mkdir's result is ignored. */
    mkdir(argv[4], 0777);
    write_changelog(db, argv[4]);
    sqlite3_close(db);
    return 0;
}

/* The source id the sqlite3 shell of the CSV peer checks at its start: its own, so that it runs
   over the program's engine (see bench/CMakeLists.txt). */
const char *sqlite3_sourceid(void);

const char *sqlite3_sourceid(void)
{
    return ZELTRA_ID_DO_SHELL;
}

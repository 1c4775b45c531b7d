#pragma once

#include <QString>

// Database files as older versions of the program left them, with rows in them.
enum class Age {
    Oldest,            // titles with only a number and a drawee, installments with four columns,
                       // no invoices, settings or version; the tax id column still narrow
    BeforeCompanies,   // guarantor, type, invoices, place of payment and settings, still single-company
    Stamped3820,       // every feature of the first upgrade stage, stamped "3.8.2.0"
    Stamped4200,       // stamped "4.2.0.0": only the mobile number is missing
    Current,           // the supplied database with the same rows
};

struct OlderFileOptions {
    int companies = 0;           // 0, 1 or 2 companies (numbers 7 and 9)
    bool orphanTitle = false;    // a title whose drawee is not among the clients
    bool duplicatedCelular = false; // a "4.2.0.0" file that already has Celular
};

// Writes Dados.mdb of that age into the folder and returns its path.
QString createOlderFile(const QString &folder, Age age, const OlderFileOptions &options = {});

#pragma once

#include <QString>

// A billing address for invoices: company, person, address and two tax
// rates in percent (-1: none). A project and its client may share one
// Contact object, so an edit made through either is seen by both. Plain
// values; setting one records nothing.
struct Contact {
    QString Address;
    QString City;
    QString NameOfCompany;
    QString NameOfPerson;
    QString State;
    QString Zip;
    double TaxRate = -1;
    double TaxRate2 = -1;
};

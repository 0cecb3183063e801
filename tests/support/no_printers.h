#pragma once
// Cuts this process (and every process it starts) off from the machine's print server:
// the CUPS client is pointed at a socket that cannot exist, reads no client set-up,
// gets no default printer from the environment and has no system bus, so it cannot
// browse the network for printers either. A test that wants a printer starts its own
// scheduler and points the client there (ScopedCupsClient), which overrides this.
//
// Must run before Qt's print support is loaded: Qt's CUPS client keeps the server it
// first talked to.
void CutOffFromSystemPrinters();


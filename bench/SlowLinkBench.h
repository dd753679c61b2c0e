#pragma once

#include <QString>

// The program over a slow link: a private server on loopback reached through a proxy that delays
// every packet, as a branch office reaches the head office over a VPN. Every step a person takes
// (log-in, the first screen of each window, a card saved, a contact registered) is timed directly
// and through the proxy, and the proxy counts the requests the step sent.
struct SlowLinkOptions
{
    int rttMs = 20;               // round trip the proxy adds (half each way)
    QString database;             // a database file to copy to the server; empty: the demo register
    QString proxyScript;          // the delay proxy
    QString serverScript;         // starts and stops the private server
    QString folder;               // where the server keeps its files
    int serverPort = 3081;        // the proxy listens on the next port
    bool compressionOnly = false; // only the client export with and without wire compression
    QString traceFile;            // the statements of the last session through the proxy, by step
};

void benchSlowLink(const SlowLinkOptions &options);

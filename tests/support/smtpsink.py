#!/usr/bin/python3
"""An SMTP server on loopback for the mail tests and the send benchmark.

Prints the port it listens on as its first line of standard output, then serves until it is killed
or its standard input is closed (the test that started it has ended, however it ended).
Every accepted message is written to --outdir as NNNN.eml (the bytes as received, dot-stuffing
undone) and NNNN.json (the envelope, the connection it came on, and what Python's email package
reads from it), the JSON last and by rename, so that a reader that sees it sees both whole.
connections.txt holds the number of connections accepted so far.

--refuse ADDRESS          answer RCPT TO for that address with 550
--refuse-data-for ADDRESS answer the end of DATA of a message to that address with 554
--hang-after N            after N accepted messages, never answer the end of the next DATA (and
                          write the file "hanging" when it begins to wait)
--discard                 a bare counting server without aiosmtpd, for measuring the client: it
                          takes messages at the speed of the socket and keeps nothing
"""

import argparse
import asyncio
import base64
import email
import email.header
import email.policy
import email.utils
import hashlib
import json
import os
import quopri
import re
import sys


def write_file(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def address_list(message, name):
    header = message.get(name)
    if header is None:
        return []
    try:
        return [[a.display_name, "%s@%s" % (a.username, a.domain)] for a in header.addresses]
    except Exception as e:  # a header the parser could not take apart
        return [["<unparsed: %s>" % e, ""]]


def address_list_rfc2047(message, name):
    """The mailboxes of a header with their display names decoded by RFC 2047 6.2 itself: the blank
    between two encoded words is not part of the text. The address parser of the email package
    (3.11) keeps it when a long name is split into several words, where mail readers do not."""
    for header, raw in message.raw_items():
        if header.lower() == name.lower():
            unfolded = "".join(raw.splitlines())
            return [[str(email.header.make_header(email.header.decode_header(display))), address]
                    for display, address in email.utils.getaddresses([unfolded])]
    return []


def leaf_parts(message):
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        entry = {
            "content_type": part.get_content_type(),
            "charset": part.get_param("charset"),
            "filename": part.get_filename(),
            "name": part.get_param("name"),
            "disposition": part.get_content_disposition(),
            "transfer_encoding": part.get("Content-Transfer-Encoding"),
        }
        payload = part.get_payload(decode=True) or b""
        if part.get_content_maintype() == "text":
            # Text is carried in lines ending in CRLF whatever the sender's own line ends, and what the
            # decoder gives back depends on the transfer encoding: the lines are the content.
            text = payload.decode(part.get_content_charset() or "utf-8", errors="replace")
            entry["text"] = text.replace("\r\n", "\n")
        entry["sha256"] = hashlib.sha256(payload).hexdigest()
        entry["size"] = len(payload)
        parts.append(entry)
    return parts


ENCODED_WORD = re.compile(rb"=\?([^?\s]+)\?([bBqQ])\?([^?\s]*)\?=")


def broken_encoded_words(head):
    """RFC 2047 5: each encoded word must decode by itself, no character split between two. (The
    email package joins adjacent words before decoding and would not notice.)"""
    broken = []
    for charset, encoding, text in ENCODED_WORD.findall(head):
        try:
            if encoding in b"bB":
                raw = base64.b64decode(text, validate=True)
            else:
                raw = quopri.decodestring(text, header=True)
            raw.decode(charset.decode("ascii"), errors="strict")
        except Exception:
            broken.append(b"=?%s?%s?%s?=" % (charset, encoding, text))
    return [word.decode("ascii", errors="replace") for word in broken]


def describe(data, envelope, number, connection, connections):
    message = email.message_from_bytes(data, policy=email.policy.default)
    head = data.split(b"\r\n\r\n", 1)[0]
    lines = data.split(b"\r\n")
    date = message.get("Date")
    try:
        parsed_date = email.utils.parsedate_to_datetime(str(date)).isoformat() if date else None
    except Exception:
        parsed_date = None
    return {
        "number": number,
        "connection": connection,
        "connections": connections,
        "mail_from": envelope.mail_from,
        "rcpt_tos": list(envelope.rcpt_tos),
        "size": len(data),
        # The header lines as they came, folded lines apart, to check their lengths and count them.
        "header_lines": [line.decode("ascii", errors="replace") for line in head.split(b"\r\n")],
        "max_line_length": max((len(line) for line in lines), default=0),
        "bare_cr_or_lf": any(b"\r" in line or b"\n" in line for line in lines),
        # Blanks at the end of a line are lost on the way by some transports (RFC 2045 6.7 (3)).
        "lines_ending_in_blank": sum(1 for line in lines if line.endswith((b" ", b"\t"))),
        "broken_encoded_words": broken_encoded_words(head),
        "headers": [[name, str(value)] for name, value in message.items()],
        "from": address_list(message, "From"),
        "to": address_list(message, "To"),
        "from_rfc2047": address_list_rfc2047(message, "From"),
        "to_rfc2047": address_list_rfc2047(message, "To"),
        "subject": str(message.get("Subject", "")),
        "date": parsed_date,
        "content_type": message.get_content_type(),
        "structure": [part.get_content_type() for part in message.walk()],
        "defects": [type(d).__name__ for part in message.walk() for d in part.defects],
        "parts": leaf_parts(message),
    }


class Recorder:
    def __init__(self, options):
        self.options = options
        self.accepted = 0
        self.connections = 0

    def connected(self):
        self.connections += 1
        if self.options.outdir:
            write_file(os.path.join(self.options.outdir, "connections.txt"), b"%d\n" % self.connections)
        return self.connections

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.options.refuse:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(a in self.options.refuse_data_for for a in envelope.rcpt_tos):
            return "554 5.6.0 Message refused"
        if self.options.hang_after is not None and self.accepted >= self.options.hang_after:
            if self.options.outdir:
                write_file(os.path.join(self.options.outdir, "hanging"), b"%d\n" % (self.accepted + 1))
            await asyncio.Event().wait()  # until the client gives up or the sink is killed
        self.accepted += 1
        number = self.accepted
        data = bytes(envelope.original_content)
        if self.options.outdir:
            base = os.path.join(self.options.outdir, "%04d" % number)
            write_file(base + ".eml", data)
            record = describe(data, envelope, number, server.connection_number, self.connections)
            write_file(base + ".json", json.dumps(record, ensure_ascii=False, indent=1).encode("utf-8"))
        return "250 2.0.0 Accepted as %04d" % number


async def serve(options):
    from aiosmtpd.smtp import SMTP

    recorder = Recorder(options)

    class CountingSMTP(SMTP):
        def connection_made(self, transport):
            self.connection_number = recorder.connected()
            super().connection_made(transport)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: CountingSMTP(recorder, hostname="sink.test", data_size_limit=64 * 1024 * 1024,
                             enable_SMTPUTF8=False, decode_data=False, loop=loop),
        "127.0.0.1", options.port)
    return server


class DiscardProtocol(asyncio.Protocol):
    """Just enough SMTP for a client that behaves: replies to every command line, and takes DATA
    in blocks up to the line with a single dot."""

    count = 0

    def connection_made(self, transport):
        self.transport = transport
        self.buffer = bytearray()
        self.in_data = False
        transport.write(b"220 sink.test ESMTP\r\n")

    def data_received(self, data):
        self.buffer += data
        while True:
            if self.in_data:
                # The end may straddle two blocks: search from a little before the new bytes.
                end = self.buffer.find(b"\r\n.\r\n")
                if end < 0:
                    if len(self.buffer) > 8:
                        del self.buffer[:-8]
                    return
                del self.buffer[:end + 5]
                self.in_data = False
                DiscardProtocol.count += 1
                self.transport.write(b"250 2.0.0 Accepted\r\n")
                continue
            end = self.buffer.find(b"\r\n")
            if end < 0:
                return
            command = bytes(self.buffer[:end]).upper()
            del self.buffer[:end + 2]
            if command.startswith(b"EHLO"):
                self.transport.write(b"250-sink.test\r\n250 8BITMIME\r\n")
            elif command.startswith(b"DATA"):
                self.in_data = True
                # A message that starts with the terminator has no CRLF before its dot.
                self.buffer[:0] = b"\r\n"
                self.transport.write(b"354 End data with <CR><LF>.<CR><LF>\r\n")
            elif command.startswith(b"QUIT"):
                self.transport.write(b"221 Bye\r\n")
                self.transport.close()
                return
            else:
                self.transport.write(b"250 OK\r\n")


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--outdir")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--refuse-data-for", action="append", default=[])
    parser.add_argument("--hang-after", type=int)
    parser.add_argument("--discard", action="store_true")
    options = parser.parse_args()
    if options.discard:
        options.outdir = None
        server = await asyncio.get_running_loop().create_server(DiscardProtocol, "127.0.0.1", options.port)
    else:
        server = await serve(options)
    print(server.sockets[0].getsockname()[1], flush=True)
    # The parent holds our standard input open: when it goes, crashed or not, so does the server.
    finished = asyncio.Event()

    def parent_gone():
        try:
            if not os.read(sys.stdin.fileno(), 4096):
                finished.set()
        except OSError:
            finished.set()

    asyncio.get_running_loop().add_reader(sys.stdin.fileno(), parent_gone)
    await finished.wait()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)

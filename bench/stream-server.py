#!/usr/bin/env python3
"""Serves one media file on 127.0.0.1 the way a live TV stream arrives.

    stream-server.py FILE SECONDS

SECONDS is the play length of FILE. Every request gets the whole file from
its start: the first two seconds' worth at once, as a live server hands out
what it holds, then the rest at the file's own rate (a little faster, so a
player never runs dry through our timing). A plain file server would hand the
whole stream over in a blink, and the players would then be measured on how
much of it they hold in memory. Prints the port it listens on, then serves
until it is stopped.
"""
import http.server
import os
import sys
import time

BURST_SECONDS = 2.0
PACE = 1.05
CHUNK = 16 * 1024


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: stream-server.py FILE SECONDS")
    path = sys.argv[1]
    size = os.path.getsize(path)
    rate = size / float(sys.argv[2]) * PACE

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "video/mp2t")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            start = time.monotonic()
            sent = 0
            try:
                with open(path, "rb") as f:
                    while sent < size:
                        allowed = rate * (BURST_SECONDS + time.monotonic() - start)
                        if sent >= allowed:
                            time.sleep(min(0.05, (sent - allowed) / rate + 0.001))
                            continue
                        data = f.read(min(CHUNK, size - sent))
                        if not data:
                            break
                        self.wfile.write(data)
                        sent += len(data)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the player was stopped

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A stand-in for the game portal's client host, for the game-view tests.

Serves "/flash/" (and a second page, "/lobby/") and logs every request line
with a timestamp, to a log file and to stdout. The tests steer it through
files in a control folder, checked before each request and every 50 ms:

  slow   present: answers dribble out over the number of seconds the file
         holds (default 8), so a load is still under way when a test clicks.
  down   present: the listening socket is closed (connection refused) until
         the file is removed.
  moved  present: "/flash/" answers with a redirect to "/lobby/", the way a
         page the user went on to leaves the pane at another address.

Usage: game_server.py --port 80 --log FILE --control DIR
"""

import argparse
import datetime
import http.server
import os
import socketserver
import sys
import threading
import time

PAGE = b"<!DOCTYPE html><html><head><title>game</title></head><body><p>game client</p></body></html>\n"
LOBBY = b"<!DOCTYPE html><html><head><title>lobby</title></head><body><p>lobby</p></body></html>\n"


class Options:
    log = None
    control = "."
    lock = threading.Lock()


def control(name):
    return os.path.join(Options.control, name)


def log_line(text):
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%fZ")
    line = f"{stamp} {text}"
    with Options.lock:
        print(f"game-server: {line}", flush=True)
        with open(Options.log, "a", encoding="utf-8") as f:
            f.write(line + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # the request lines are logged by log_request
        pass

    def log_request(self, code="-", size="-"):
        pass

    def do_GET(self):
        log_line(f'{self.client_address[0]} "{self.requestline}" host={self.headers.get("Host", "-")}')
        path = self.path.split("?", 1)[0]
        if path == "/flash/" and os.path.exists(control("moved")):
            self.send_response(302)
            self.send_header("Location", "/lobby/")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/flash/":
            body = PAGE
        elif path == "/lobby/":
            body = LOBBY
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        # Cacheable on purpose: a refresh that a cache could answer must still
        # reach the server.
        self.send_header("Cache-Control", "max-age=3600")
        self.send_header("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        seconds = slow_seconds()
        try:
            if seconds <= 0:
                self.wfile.write(body)
                return
            # One byte at a time, spread over the whole time.
            step = seconds / len(body)
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(step)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on this load: a refresh started another


def slow_seconds():
    try:
        with open(control("slow"), encoding="utf-8") as f:
            text = f.read().strip()
        return float(text) if text else 8.0
    except FileNotFoundError:
        return 0.0
    except ValueError:
        return 8.0


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--log", required=True)
    parser.add_argument("--control", required=True)
    args = parser.parse_args()
    Options.log = args.log
    Options.control = args.control
    os.makedirs(args.control, exist_ok=True)
    open(args.log, "a").close()

    server = None
    was_down = False
    print(f"game-server: serving http://{args.host}:{args.port}/flash/", flush=True)
    while True:
        down = os.path.exists(control("down"))
        if down and server:
            server.server_close()
            server = None
            was_down = True
            log_line("(down: connections refused)")
        elif not down and not server:
            server = Server((args.host, args.port), Handler)
            server.timeout = 0.05
            if was_down:
                log_line("(up again)")
                was_down = False
        if server:
            server.handle_request()
        else:
            time.sleep(0.05)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)

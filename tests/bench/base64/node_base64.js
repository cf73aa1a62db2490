// Times Buffer.from(text, 'base64') on the text in the file named by the first argument and
// prints "<best seconds> <median seconds> <decoded bytes>".
'use strict';
const fs = require('fs');
const text = fs.readFileSync(process.argv[2], 'latin1');
const rounds = Number(process.argv[3] || 10);
const times = [];
let size = 0;
for (let i = 0; i < rounds; i++) {
  const start = process.hrtime.bigint();
  const buffer = Buffer.from(text, 'base64');
  const end = process.hrtime.bigint();
  size = buffer.length;
  times.push(Number(end - start) / 1e9);
}
times.sort((a, b) => a - b);
console.log(`${times[0]} ${times[Math.floor(times.length / 2)]} ${size}`);

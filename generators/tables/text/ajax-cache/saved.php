$rdata[{{FIELD}}] ?? null

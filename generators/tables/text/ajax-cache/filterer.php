{{FIELD}} => $rdata[{{FIELD}}] ?? null

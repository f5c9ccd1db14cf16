select {{COLUMN}} from {{TABLE}} where {{KEY}}='

<%%TEXT%%>
